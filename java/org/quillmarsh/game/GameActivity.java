package org.quillmarsh.game;

/** A stand-in for the application's activity: only its native sign-in callbacks. */
public final class GameActivity {
    private GameActivity() {}

    public static native void fnGoogleSignIn();

    public static native void fnGoogleSignOut();
}
