package org.quillmarsh.game;

/**
 * A stand-in for the application's activity: its native sign-in callbacks and the entry points
 * through which it runs the native game, one frame at a time on its game thread.
 */
public final class GameActivity {
    private GameActivity() {}

    public static native void fnGoogleSignIn();

    public static native void fnGoogleSignOut();

    /**
     * Opens the store in the data folder and launches the game; false when it cannot: the asset root
     * holds no pack, or progress could not be saved in the data folder.
     */
    public static native boolean nativeCreate(String assetRoot, String dataFolder);

    public static native void nativeSurfaceSize(int width, int height);

    /** One frame of dt seconds; false when none ran (paused, or no game). */
    public static native boolean nativeFrame(float dt);

    /** Touches at surface pixels, origin top left. */
    public static native void nativeTouchBegan(int id, float x, float y);

    public static native void nativeTouchMoved(int id, float x, float y);

    public static native void nativeTouchEnded(int id, float x, float y);

    public static native void nativeBackKey();

    public static native void nativePause();

    public static native void nativeResume();

    public static native void nativeDestroy();

    /** Whether the player's progress is being saved: false when the last save failed, or no game runs. */
    public static native boolean nativeIsSavingProgress();
}
