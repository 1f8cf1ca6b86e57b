package org.quillmarsh.game;

import java.util.ArrayList;
import java.util.List;

/**
 * A stand-in for the application's helper class, for tests that run the native bridge against a
 * real VM. Every static method the native side calls has the name and signature of the real one
 * and records itself with its arguments; the test reads the record back with {@link #takeCalls()}.
 * A method can be told to throw on its next call ({@link #failNext(String)}), and getAdIdJNI
 * answers the way the real helper does, by calling back ReciveAdIdJNI, here from another thread.
 */
public final class GameHelper {
    private static final List<String> calls = new ArrayList<>();
    private static String country = "";
    private static String failing = "";
    private static String androidVersion = "14";
    private static String appVersion = "1.0.0";

    private GameHelper() {}

    // Called by the native side.

    public static void KillApp() {
        record("KillApp");
    }

    /** Answers as a real host may: from a thread of its own (joined, so the answer is in on return). */
    public static void getAdIdJNI() {
        record("getAdIdJNI");
        String android;
        String app;
        synchronized (GameHelper.class) {
            android = androidVersion;
            app = appVersion;
        }
        Thread answer = new Thread(() -> ReciveAdIdJNI(android, app), "host-answer");
        answer.start();
        try {
            answer.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    public static void fnNotificationSettingJNI(String title, String text, String id, String time) {
        record("fnNotificationSettingJNI", title, text, id, time);
    }

    public static void fnNotificationOneHourSetting(String title, String text, String id) {
        record("fnNotificationOneHourSetting", title, text, id);
    }

    public static void fnNotificationCancelJNI(String id) {
        record("fnNotificationCancelJNI", id);
    }

    public static void fnGoogleLogInOutJNI(boolean signIn) {
        record("fnGoogleLogInOutJNI", signIn);
    }

    public static void fnAchievementShow() {
        record("fnAchievementShow");
    }

    public static void fnLeaderboardShow() {
        record("fnLeaderboardShow");
    }

    public static void fnAchievementUnlock(String id) {
        record("fnAchievementUnlock", id);
    }

    public static void fnLeaderboardUpdate(String id, int score) {
        record("fnLeaderboardUpdate", id, score);
    }

    public static String fnPhoneCountry() {
        record("fnPhoneCountry");
        return country;
    }

    public static void fnFirebaseLogJNI(String name, String param, String value, String a4, String a5,
                                        String a6, String a7) {
        record("fnFirebaseLogJNI", name, param, value, a4, a5, a6, a7);
    }

    public static void fnSoundLoadJNI() {
        record("fnSoundLoadJNI");
    }

    public static void fnSoundPlayJNI(String file, float pitch) {
        record("fnSoundPlayJNI", file, pitch);
    }

    public static void SendMail(String subject, String body) {
        record("SendMail", subject, body);
    }

    // Native callbacks, bound by the game.

    public static native void ReciveAdIdJNI(String androidVersion, String appVersion);

    public static native void fnDisPlaySizeJNI(int width, int height);

    public static native void fnAchievementCheckJNI(String achievement);

    public static native void fnSaveGameResultJNI(boolean saved);

    public static native void fnCloudLoadFailJNI();

    // For the test.

    /** The calls since the last take, one a line: name("text", 3, 1.25, true). */
    public static synchronized String takeCalls() {
        String out = String.join("\n", calls);
        calls.clear();
        return out;
    }

    public static synchronized void setCountry(String code) {
        country = code;
    }

    public static synchronized void setVersions(String android, String app) {
        androidVersion = android;
        appVersion = app;
    }

    /** The next call of the named method records itself and then throws. */
    public static synchronized void failNext(String method) {
        failing = method;
    }

    /** The text as Java sees it: its UTF-16 length, a colon and the text. */
    public static String echo(String text) {
        return text.length() + ":" + text;
    }

    public static int twice(int value) {
        return 2 * value;
    }

    public static float half(float value) {
        return value / 2;
    }

    /** A text with an unpaired surrogate, which no UTF-8 can carry. */
    public static String brokenText() {
        return "a\uD800b";
    }

    public static String nothing() {
        return null;
    }

    private static synchronized void record(String method, Object... args) {
        StringBuilder line = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) {
                line.append(", ");
            }
            Object arg = args[i];
            line.append(arg instanceof String ? "\"" + arg + "\"" : String.valueOf(arg));
        }
        calls.add(line.append(')').toString());
        if (method.equals(failing)) {
            failing = "";
            throw new IllegalStateException(method + " failed");
        }
    }
}
