package org.quillmarsh.game;

/** A stand-in for the application's saved-game class: its native cloud-load callback. */
public final class GameSavedGames {
    private GameSavedGames() {}

    public static native void fnLoadGameDataJNI(String cloudData);

    /** For the test: a cloud load that delivers no data at all. */
    public static void loadNothing() {
        fnLoadGameDataJNI(null);
    }
}
