package org.quillmarsh.game;

/**
 * Runs the native game from Java as the activity does, headless: loads libquillmarsh, creates the
 * game over an asset root and a data folder and steps its frames, at 60 a second of game time.
 *
 * <p>Usage: GameLauncher ASSET_ROOT DATA_FOLDER [SECONDS]
 */
public final class GameLauncher {
    public static final float FRAME = 1.0f / 60.0f;
    public static final int WIDTH = 720;
    public static final int HEIGHT = 1280;

    private GameLauncher() {}

    /** Loads the library; the asset root lets it read the deployment's class names at load. */
    public static void load(String assetRoot) {
        System.setProperty("quillmarsh.assets", assetRoot);
        System.loadLibrary("quillmarsh");
    }

    /** Steps whole frames until the seconds of game time have passed; the frames that ran. */
    public static int run(double seconds) {
        int ran = 0;
        double frames = Math.ceil(seconds / FRAME - 1e-6);
        for (int i = 0; i < frames; i++) {
            ran += GameActivity.nativeFrame(FRAME) ? 1 : 0;
        }
        return ran;
    }

    public static void main(String[] args) {
        if (args.length < 2) {
            System.err.println("usage: GameLauncher ASSET_ROOT DATA_FOLDER [SECONDS]");
            System.exit(2);
        }
        double seconds = args.length > 2 ? Double.parseDouble(args[2]) : 3.0;
        load(args[0]);
        GameActivity.nativeSurfaceSize(WIDTH, HEIGHT);
        if (!GameActivity.nativeCreate(args[0], args[1])) {
            System.err.println("GameLauncher: the game did not start");
            System.exit(1);
        }
        int frames = run(seconds);
        GameActivity.nativeDestroy();
        System.out.println("GameLauncher: " + frames + " frames");
    }
}
