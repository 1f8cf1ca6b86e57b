package org.quillmarsh.test;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Pattern;
import org.quillmarsh.game.GameActivity;
import org.quillmarsh.game.GameHelper;
import org.quillmarsh.game.GameLauncher;
import org.quillmarsh.game.GameSavedGames;

/**
 * Plays the native library from Java as the activity would and checks, on the Java side, every call
 * the game makes to the host and the effect of every callback sent back. Exits with 1 and a line
 * starting with "MISMATCH" on the first difference, with 0 when everything held.
 *
 * <p>Usage: LibraryCheck ASSET_ROOT DATA_FOLDER NAME=X,Y... where the points (surface pixels, origin
 * top left) are start, options, support, playgames, signin, achievements, leaderboard, exityes, and
 * dismiss1, dismiss2, ... for popups open after the title.
 */
public final class LibraryCheck {
    private static final String S = "\"[^\"]*\"";
    private static final String FILLED = "\"[^\"]+\"";
    private static final String NUMBER = "\"\\d+\"";
    private static final Map<String, Pattern> SHAPES = new HashMap<>();

    static {
        shape("fnSoundLoadJNI", "");
        shape("fnPhoneCountry", "");
        shape("fnNotificationSettingJNI", FILLED + ", " + FILLED + ", " + NUMBER + ", " + NUMBER);
        shape("fnNotificationCancelJNI", NUMBER);
        shape("fnNotificationOneHourSetting", FILLED + ", " + FILLED + ", \"499\"");
        shape("fnFirebaseLogJNI", FILLED + ", " + FILLED + ", " + FILLED + ", \"Empty\", \"Empty\", \"Empty\", \"Empty\"");
        shape("fnLeaderboardUpdate", FILLED + ", \\d+");
        shape("fnAchievementUnlock", FILLED);
        shape("getAdIdJNI", "");
        shape("SendMail", S + ", \" \"");
        shape("fnGoogleLogInOutJNI", "(true|false)");
        shape("fnAchievementShow", "");
        shape("fnLeaderboardShow", "");
        shape("KillApp", "");
    }

    private static final Map<String, float[]> points = new HashMap<>();
    private static final List<String> seen = new ArrayList<>();

    private LibraryCheck() {}

    private static void shape(String method, String arguments) {
        SHAPES.put(method, Pattern.compile(Pattern.quote(method) + "\\(" + arguments + "\\)"));
    }

    private static void fail(String what) {
        System.err.println("MISMATCH: " + what);
        System.err.flush();
        System.exit(1);
    }

    private static void check(boolean holds, String what) {
        if (!holds) {
            fail(what);
        }
    }

    /** The calls since the last take; each must have a known method with its arguments' shape. */
    private static List<String> calls() {
        List<String> lines = new ArrayList<>();
        for (String line : GameHelper.takeCalls().split("\n")) {
            if (line.isEmpty()) {
                continue;
            }
            String method = line.substring(0, line.indexOf('('));
            Pattern expected = SHAPES.get(method);
            check(expected != null, "a call nothing in the game should make: " + line);
            check(expected.matcher(line).matches(), "arguments of the wrong shape: " + line);
            lines.add(line);
            seen.add(method);
        }
        return lines;
    }

    private static void expectCalls(String what, String... expected) {
        List<String> lines = calls();
        check(lines.equals(List.of(expected)), what + ": expected " + List.of(expected) + ", got " + lines);
    }

    private static void frames(int count) {
        for (int i = 0; i < count; i++) {
            check(GameActivity.nativeFrame(GameLauncher.FRAME), "frame " + i + " of " + count + " did not run");
        }
    }

    private static void tap(String name) {
        float[] at = points.get(name);
        check(at != null, "no point " + name);
        GameActivity.nativeTouchBegan(0, at[0], at[1]);
        GameActivity.nativeTouchEnded(0, at[0], at[1]);
    }

    /** Runs a host callback on a thread of its own, as the Java side may, and waits for it. */
    private static void fromAnotherThread(Runnable callback) throws InterruptedException {
        Thread thread = new Thread(callback, "host-callback");
        thread.start();
        thread.join();
    }

    public static void main(String[] args) throws InterruptedException {
        check(args.length >= 2, "usage: LibraryCheck ASSET_ROOT DATA_FOLDER NAME=X,Y...");
        for (int i = 2; i < args.length; i++) {
            String[] nameAndPoint = args[i].split("=");
            String[] xy = nameAndPoint[1].split(",");
            points.put(nameAndPoint[0], new float[] {Float.parseFloat(xy[0]), Float.parseFloat(xy[1])});
        }
        GameLauncher.load(args[0]);
        GameActivity.nativeSurfaceSize(GameLauncher.WIDTH, GameLauncher.HEIGHT);
        check(GameActivity.nativeCreate(args[0], args[1]), "the game did not start");
        check(!GameActivity.nativeCreate(args[0], args[1]), "a second create started a second game");

        // The boot: pitch sounds first, then the reminders cancelled and scheduled again.
        frames(5);
        List<String> boot = calls();
        check(!boot.isEmpty() && boot.get(0).equals("fnSoundLoadJNI()"), "the boot began with " + boot);
        check(seen.contains("fnNotificationCancelJNI"), "the boot cancelled no reminder: " + boot);
        check(seen.contains("fnNotificationSettingJNI"), "the boot scheduled no reminder: " + boot);

        // The title, then the board; popups that open after the title are closed first.
        GameLauncher.run(3.0);
        tap("start");
        GameLauncher.run(2.0);
        for (int i = 1; points.containsKey("dismiss" + i); i++) {
            tap("dismiss" + i);
            GameLauncher.run(1.0);
        }
        calls();

        // A drag across the board, a pause and a resume.
        GameActivity.nativeTouchBegan(1, 300f, 700f);
        for (int i = 1; i <= 10; i++) {
            GameActivity.nativeTouchMoved(1, 300f + 20f * i, 700f);
            frames(1);
        }
        GameActivity.nativeTouchEnded(1, 500f, 700f);
        GameActivity.nativePause();
        check(!GameActivity.nativeFrame(GameLauncher.FRAME), "a frame ran while paused");
        GameActivity.nativeResume();
        frames(1);
        calls();

        // The display size, from another thread: the game logs it (the test process reads the log).
        fromAnotherThread(() -> GameHelper.fnDisPlaySizeJNI(1080, 2340));
        frames(1);

        // The support mail: the host answers from another thread, the game sends the mail the next frame.
        tap("options");
        GameLauncher.run(1.0);
        tap("support");
        expectCalls("the support row", "getAdIdJNI()");
        frames(1);
        expectCalls("the support mail", "SendMail(\"[CRM] Quillmarsh v1.0.0, Android 14 Support\", \" \")");
        fromAnotherThread(() -> GameHelper.ReciveAdIdJNI(null, "\uD800"));
        frames(1);
        expectCalls("the mail of a null and a broken version", "SendMail(\"[CRM] Quillmarsh v\uFFFD, Android  Support\", \" \")");

        // Play Games: signed out, the achievements row does nothing.
        tap("playgames");
        GameLauncher.run(1.0);
        tap("achievements");
        expectCalls("achievements while signed out");
        tap("signin");
        expectCalls("the sign-in row", "fnGoogleLogInOutJNI(true)");
        fromAnotherThread(GameActivity::fnGoogleSignIn);
        tap("achievements");
        expectCalls("achievements before the next frame");
        frames(1);
        tap("achievements");
        tap("leaderboard");
        expectCalls("achievements and leaderboard once signed in", "fnAchievementShow()", "fnLeaderboardShow()");
        tap("signin");
        expectCalls("the sign-out row while signed in", "fnGoogleLogInOutJNI(false)");
        // Twice, out of order, from two threads.
        fromAnotherThread(GameActivity::fnGoogleSignOut);
        fromAnotherThread(GameActivity::fnGoogleSignOut);
        fromAnotherThread(GameActivity::fnGoogleSignIn);
        fromAnotherThread(GameActivity::fnGoogleSignOut);
        frames(1);
        tap("achievements");
        expectCalls("achievements after the last sign-out");

        // The cloud callbacks only log; the achievement check and the save result do nothing.
        GameSavedGames.loadNothing();
        fromAnotherThread(() -> GameSavedGames.fnLoadGameDataJNI(""));
        GameHelper.fnCloudLoadFailJNI();
        GameHelper.fnAchievementCheckJNI(null);
        GameHelper.fnSaveGameResultJNI(true);
        frames(1);
        expectCalls("the cloud callbacks");

        // Back closes Play Games, back again opens the exit popup, yes ends the application.
        GameActivity.nativeBackKey();
        GameLauncher.run(1.0);
        GameActivity.nativeBackKey();
        GameLauncher.run(1.0);
        tap("exityes");
        expectCalls("the exit popup's yes", "KillApp()");

        // Play on: pets arrive and merge; after 120 s a new pet asks for the one-hour reminder.
        GameLauncher.run(130.0);
        calls();
        for (String method : SHAPES.keySet()) {
            if (!method.equals("fnPhoneCountry") && !method.equals("fnAchievementUnlock")) {
                check(seen.contains(method), "the game never called " + method);
            }
        }

        GameActivity.nativeDestroy();
        check(!GameActivity.nativeFrame(GameLauncher.FRAME), "a frame ran after destroy");
        System.out.println("LibraryCheck: every call and callback held (" + seen.size() + " calls)");
    }
}
