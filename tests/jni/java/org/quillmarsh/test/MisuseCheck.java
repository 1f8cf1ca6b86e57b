package org.quillmarsh.test;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicLong;
import org.quillmarsh.game.GameActivity;
import org.quillmarsh.game.GameHelper;
import org.quillmarsh.game.GameLauncher;
import org.quillmarsh.game.GameSavedGames;

/**
 * Runs the native library from Java as a careless or hostile host would, one misuse a run, and
 * prints what happened. Exits with 1 and a line starting with "MISMATCH" when the library did not
 * hold, with 0 when it did.
 *
 * <p>Usage: MisuseCheck MODE ASSET_ROOT DATA_FOLDER [ARGS...], where MODE is
 *
 * <ul>
 *   <li>refuse BAD_ROOT... -- every create over one of the bad asset roots ("null" for a null
 *       root), then over the asset root with each data folder of ARGS after "--", must return
 *       false; the create over ASSET_ROOT and DATA_FOLDER then starts, saving progress;
 *   <li>frames X,Y -- on the board (the title's start button at X,Y, surface pixels), frames of
 *       1e30 s, infinity and NaN return, and ordinary frames run after them;
 *   <li>exit -- plays a few frames and ends the VM without destroying the game;
 *   <li>flood FRAMES LIMIT -- eight threads send callbacks while this thread runs FRAMES frames;
 *       fails if those frames take longer than LIMIT seconds, and prints how long they took.
 * </ul>
 */
public final class MisuseCheck {
    private static final int THREADS = 8;

    private MisuseCheck() {}

    private static void check(boolean holds, String what) {
        if (!holds) {
            System.err.println("MISMATCH: " + what);
            System.err.flush();
            System.exit(1);
        }
    }

    private static void start(String assetRoot, String dataFolder) {
        GameActivity.nativeSurfaceSize(GameLauncher.WIDTH, GameLauncher.HEIGHT);
        check(GameActivity.nativeCreate(assetRoot, dataFolder), "the game did not start");
        check(GameActivity.nativeIsSavingProgress(), "a game that started is not saving progress");
    }

    private static void refuse(String assetRoot, String dataFolder, List<String> args) {
        int folders = args.indexOf("--");
        check(folders >= 0, "refuse needs -- before the bad data folders");
        List<String> badRoots = new ArrayList<>(args.subList(0, folders));
        for (String root : badRoots) {
            String given = root.equals("null") ? null : root;
            check(!GameActivity.nativeCreate(given, dataFolder), "a create over the asset root " + root + " started");
            check(!GameActivity.nativeIsSavingProgress(), "a refused create saves progress: " + root);
        }
        List<String> badFolders = new ArrayList<>(args.subList(folders + 1, args.size()));
        badFolders.add(null);
        badFolders.add(dataFolder + "\u0000" + "/elsewhere");
        for (String folder : badFolders) {
            check(!GameActivity.nativeCreate(assetRoot, folder), "a create in the data folder " + folder + " started");
            check(!GameActivity.nativeFrame(GameLauncher.FRAME), "a frame ran after a refused create");
        }
        start(assetRoot, dataFolder);
        GameLauncher.run(0.5);
        GameActivity.nativeDestroy();
        check(!GameActivity.nativeIsSavingProgress(), "progress is saved after destroy");
    }

    private static void frames(String assetRoot, String dataFolder, String startButton) {
        start(assetRoot, dataFolder);
        GameLauncher.run(3.0);
        String[] xy = startButton.split(",");
        float x = Float.parseFloat(xy[0]);
        float y = Float.parseFloat(xy[1]);
        GameActivity.nativeTouchBegan(0, x, y);
        GameActivity.nativeTouchEnded(0, x, y);
        GameLauncher.run(2.0);
        float[] lengths = {1e30f, Float.POSITIVE_INFINITY, Float.NaN, Float.NEGATIVE_INFINITY, Float.MAX_VALUE};
        boolean[] ran = {true, true, false, false, true};
        for (int i = 0; i < lengths.length; i++) {
            check(GameActivity.nativeFrame(lengths[i]) == ran[i], "a frame of " + lengths[i] + " s");
            check(GameActivity.nativeFrame(GameLauncher.FRAME), "no frame after one of " + lengths[i] + " s");
            System.out.println("MisuseCheck: a frame of " + lengths[i] + " s returned");
        }
        check(GameLauncher.run(1.0) == 60, "ordinary frames do not all run after long ones");
        check(GameActivity.nativeIsSavingProgress(), "progress is not saved after long frames");
        GameActivity.nativeDestroy();
    }

    private static void exitWithoutDestroy(String assetRoot, String dataFolder) {
        start(assetRoot, dataFolder);
        GameLauncher.run(1.0);
        System.out.println("MisuseCheck: leaving without destroy");
        System.out.flush();
        System.exit(0);
    }

    private static void flood(String assetRoot, String dataFolder, int frames, double limitSeconds)
            throws InterruptedException {
        start(assetRoot, dataFolder);
        GameLauncher.run(1.0);
        AtomicBoolean sending = new AtomicBoolean(true);
        AtomicLong sent = new AtomicLong();
        List<Thread> threads = new ArrayList<>();
        for (int t = 0; t < THREADS; t++) {
            final int kind = t;
            Thread thread = new Thread(() -> {
                long count = 0;
                while (sending.get()) {
                    switch ((int) ((count + kind) % 6)) {
                        case 0 -> GameHelper.fnDisPlaySizeJNI(1080, 2340);
                        case 1 -> GameHelper.fnAchievementCheckJNI("achievement");
                        case 2 -> GameHelper.fnSaveGameResultJNI(true);
                        case 3 -> GameActivity.fnGoogleSignIn();
                        case 4 -> GameActivity.fnGoogleSignOut();
                        default -> GameSavedGames.fnLoadGameDataJNI("cloud");
                    }
                    count++;
                }
                sent.addAndGet(count);
            }, "host-flood-" + t);
            threads.add(thread);
        }
        for (Thread thread : threads) {
            thread.start();
        }
        // The frames run while every sender is still sending. A queue that grew without bound would
        // make each frame run everything sent meanwhile, and the frames would not get done in time;
        // a bounded one keeps each frame's share fixed, so they take a few seconds even on a busy
        // machine. The limit is many times that, so only a stalled game reaches it.
        long start = System.nanoTime();
        long deadline = start + (long) (limitSeconds * 1e9);
        for (int frame = 0; frame < frames; frame++) {
            check(System.nanoTime() < deadline, "only " + frame + " frames ran in " + limitSeconds + " s of callbacks");
            check(GameActivity.nativeFrame(GameLauncher.FRAME), "frame " + frame + " did not run");
        }
        double took = (System.nanoTime() - start) / 1e9;
        sending.set(false);
        for (Thread thread : threads) {
            thread.join();
        }
        GameLauncher.run(1.0);
        GameActivity.nativeDestroy();
        System.out.println("MisuseCheck: " + frames + " frames in " + String.format("%.2f", took) + " s while "
                + THREADS + " threads sent " + sent.get() + " callbacks");
    }

    public static void main(String[] args) throws InterruptedException {
        check(args.length >= 3, "usage: MisuseCheck MODE ASSET_ROOT DATA_FOLDER [ARGS...]");
        String mode = args[0];
        GameLauncher.load(args[1]);
        List<String> rest = List.of(args).subList(3, args.length);
        switch (mode) {
            case "refuse" -> refuse(args[1], args[2], rest);
            case "frames" -> frames(args[1], args[2], rest.get(0));
            case "exit" -> exitWithoutDestroy(args[1], args[2]);
            case "flood" -> flood(args[1], args[2], Integer.parseInt(rest.get(0)), Double.parseDouble(rest.get(1)));
            default -> check(false, "no mode " + mode);
        }
        System.out.println("MisuseCheck: " + mode + " held");
    }
}
