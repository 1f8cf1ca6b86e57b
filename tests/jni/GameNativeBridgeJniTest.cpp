#include "game/platform/jni/GameNativeBridgeJni.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/host/HostCallbackQueue.h"
#include "engine/host/JavaHost.h"
#include "engine/host/jni/JniJavaHost.h"
#include "engine/storage/FileUtils.h"
#include "game/core/GameBase.h"
#include "game/platform/GameConfig.h"
#include "game/platform/GameNativeBridge.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"
#include "tests/jni/TestJavaVm.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempFolder.h"

namespace {

using qm::JavaArg;
using qm::test::kHelperClass;
using Args = std::vector<JavaArg>;

// The real game booted headless to its title with the JNI host over the test VM installed in place
// of the recording host, and the game's native callbacks bound to the Java stand-ins. A callback's
// effect comes with the next cycle.
class GameNativeBridgeJniTest : public ::testing::Test {
protected:
    // Runs in a fixed order: the VM must exist before anything uses it, the game boots, the JNI
    // host takes over, the natives are bound, and only then are the three records emptied. A fatal
    // failure here keeps the test body from running, though TearDown still runs.
    void SetUp() override {
        ASSERT_NE(qm::test::testJavaVm(), nullptr) << qm::test::creationError();
        // The queue is shared by the process, so a callback left by an earlier test would
        // otherwise run in this game's cycles.
        qm::HostCallbackQueue::shared().clear();
        harness_.bootToTitle();
        qm::JavaHost::install(std::make_unique<qm::JniJavaHost>(qm::test::testJavaVm()));
        ASSERT_TRUE(GameNativeBridgeJni::registerNatives(java_.env()));
        // Drops the calls, VM output and log lines produced so far, because the tests compare
        // these records exactly and would count leftovers as their own.
        takeCalls();
        qm::test::takeVmOutput();
        qm::Log::clearHistory();
    }
    // Makes each test of the fixture a check of JNI use as well: a warning printed by the VM
    // during the test fails it even when its own expectations held.
    void TearDown() override { EXPECT_EQ(qm::test::takeVmOutput(), ""); }

    // Returns the recorded calls, one per line in the order made, and empties the record, so a
    // second take straight after gives an empty string.
    std::string takeCalls() {
        return java_.callStaticString(kHelperClass, "takeCalls", "()Ljava/lang/String;", {});
    }
    // The signature is a JNI descriptor and has to agree with the arguments given: "(II)V" goes
    // with two ints.
    void helper(const char* method, const char* signature, const Args& args) {
        java_.callStaticVoid(kHelperClass, method, signature, args);
    }
    static GameNativeBridge& bridge() { return *GameNativeBridge::getShareGameNativeBridge(); }
    // The line the stand-in records for a call.
    static std::string line(const std::string& method, const Args& args) {
        // With no arguments this gives "KillApp()". The Java side has to write its arguments in
        // the same form as describeJavaArgs, since the tests compare the two texts whole.
        return method + "(" + qm::describeJavaArgs(args) + ")";
    }

    qm::test::GameHarness harness_;
    // The test's own way to Java, apart from the host the game uses.
    qm::JniJavaHost java_{qm::test::testJavaVm()};
};

// One bridge operation and the call it must cause. The Java name is kept apart from the C++ call
// because the two often differ: fnGoogleLoginOut arrives as fnGoogleLogInOutJNI.
struct OperationCase {
    const char* label;
    std::function<void(GameNativeBridge&)> send;
    std::string method;
    Args args;
};

TEST_F(GameNativeBridgeJniTest, EachOperationReachesItsJavaMethodWithItsArguments) {
    const OperationCase cases[] = {
        {"KillApp", [](GameNativeBridge& b) { b.fnKillApp(); }, "KillApp", {}},
        {"NotificationSetting",
         [](GameNativeBridge& b) {
             b.fnLocalNotificationSettingJNI("Title", "Come back", "3", "1709640000");
         },
         "fnNotificationSettingJNI",
         {std::string("Title"), std::string("Come back"), std::string("3"), std::string("1709640000")}},
        {"NotificationSettingKorean",
         [](GameNativeBridge& b) {
             // Hangul goes to Java and comes back in the record, so a conversion that only handles
             // ASCII shows up here.
             b.fnLocalNotificationSettingJNI("펫들이 기다려요", "코인이 가득 쌓였어요!", "7", "1709640000");
         },
         "fnNotificationSettingJNI",
         {std::string("펫들이 기다려요"), std::string("코인이 가득 쌓였어요!"), std::string("7"),
          std::string("1709640000")}},
        {"NotificationCancel",
         [](GameNativeBridge& b) { b.fnLocalNotificationCancelJNI("101"); },
         "fnNotificationCancelJNI",
         {std::string("101")}},
        {"SignIn", [](GameNativeBridge& b) { b.fnGoogleLoginOut(true); }, "fnGoogleLogInOutJNI", {true}},
        {"SignOut", [](GameNativeBridge& b) { b.fnGoogleLoginOut(false); }, "fnGoogleLogInOutJNI", {false}},
        {"AchievementShow", [](GameNativeBridge& b) { b.fnAchievementShow(); }, "fnAchievementShow", {}},
        {"LeaderBoardShow", [](GameNativeBridge& b) { b.fnLeaderBoardShow(); }, "fnLeaderboardShow", {}},
        {"AchievementUnLock",
         [](GameNativeBridge& b) { b.fnAchievementUnLock("CgkIqm0000000EAIQAQ"); },
         "fnAchievementUnlock",
         {std::string("CgkIqm0000000EAIQAQ")}},
        {"LeaderBoardUpdate",
         [](GameNativeBridge& b) { b.fnLeaderBoardUpdate("CgkIqm0000000EAIQAA", 1500); },
         "fnLeaderboardUpdate",
         {std::string("CgkIqm0000000EAIQAA"), 1500}},
        {"AnalyticsEvent",
         [](GameNativeBridge& b) { b.FirebaseAnalytics_SendLog("Waste_bin", "waste_bin", "4_2"); },
         "fnFirebaseLogJNI",
         {std::string("Waste_bin"), std::string("waste_bin"), std::string("4_2"), std::string("Empty"),
          std::string("Empty"), std::string("Empty"), std::string("Empty")}},
        {"AnalyticsEventAllSeven",
         [](GameNativeBridge& b) {
             // The row before passes three strings, yet Java gets seven, the last four filled with
             // "Empty". Here all seven are given, so no filler may appear and the order of the
             // last four is checked too.
             b.FirebaseAnalytics_SendLog("Level", "day_level", "4_2", "a", "b", "한글", "d");
         },
         "fnFirebaseLogJNI",
         {std::string("Level"), std::string("day_level"), std::string("4_2"), std::string("a"),
          std::string("b"), std::string("한글"), std::string("d")}},
        {"PitchSoundLoad", [](GameNativeBridge& b) { b.fnPitchSoundLoad(); }, "fnSoundLoadJNI", {}},
        {"PitchPlay",
         [](GameNativeBridge& b) { b.fnPitchPlay("sound/merge", 1.25f); },
         "fnSoundPlayJNI",
         {std::string("sound/merge"), 1.25f}},
    };
    // Taking the calls in each pass ties one record to one row: an extra call, or one left from
    // the row before, makes the comparison fail.
    for (const OperationCase& c : cases) {
        c.send(bridge());
        EXPECT_EQ(takeCalls(), line(c.method, c.args)) << c.label;
    }
    // A Java method that throws leaves a line in the log, so an empty history also shows that none
    // of these calls failed.
    EXPECT_TRUE(qm::Log::history().empty());
}

TEST_F(GameNativeBridgeJniTest, TheOneHourReminderCarriesItsTextsUnderId499) {
    GameData* data = GameData::getShareGameData();
    // The expected texts come from the game's own language table, so the test doesn't depend on
    // their wording. The two assertions below keep it from passing on two empty strings.
    const std::string title = data->fnFindLanguageByIndex(656);
    const std::string text = data->fnFindLanguageByIndex(661);
    ASSERT_FALSE(title.empty());
    ASSERT_FALSE(text.empty());
    bridge().fnLocalNitificationOneHourLateSettingJNI();
    EXPECT_EQ(takeCalls(), line("fnNotificationOneHourSetting", {title, text, std::string("499")}));
}

TEST_F(GameNativeBridgeJniTest, TheCountryIsTheHostsAnswerAndEmptyWhenTheHostFails) {
    helper("setCountry", "(Ljava/lang/String;)V", {std::string("KR")});
    EXPECT_EQ(bridge().fnCurrentCountry(), "KR");
    // The country is still "KR" here, so the empty answer can only come from the exception. The
    // last step then covers a host that really answers with an empty string.
    helper("failNext", "(Ljava/lang/String;)V", {std::string("fnPhoneCountry")});
    EXPECT_EQ(bridge().fnCurrentCountry(), "");
    helper("setCountry", "(Ljava/lang/String;)V", {std::string("")});
    EXPECT_EQ(bridge().fnCurrentCountry(), "");
}

TEST_F(GameNativeBridgeJniTest, AJavaExceptionInAnOperationLeavesTheGameAndTheVmRunning) {
    // Each name replaces the one before it, which leaves only KillApp set to throw.
    for (const char* method : {"fnAchievementShow", "fnFirebaseLogJNI", "KillApp"}) {
        helper("failNext", "(Ljava/lang/String;)V", {std::string(method)});
    }
    // Only the last one set fails.
    bridge().fnKillApp();
    // This was the first name set, and it goes through: the setting was replaced, and the bridge
    // still works after the exception.
    bridge().fnAchievementShow();
    // An exception left pending would make most later JNI calls on this thread invalid.
    EXPECT_FALSE(java_.env()->ExceptionCheck());
    EXPECT_EQ(takeCalls(), "KillApp()\nfnAchievementShow()");
    ASSERT_EQ(qm::Log::history().size(), 1u);
    EXPECT_NE(qm::Log::history().front().find("GameHelper.KillApp threw java.lang.IllegalStateException"),
              std::string::npos);
}

// Support mail takes two steps: the bridge first asks Java for the advertising id, and the mail is
// sent only when the answer is handled in the next cycle. The versions set here, "14" and
// "2.0.1-베타", must both turn up in the subject.
TEST_F(GameNativeBridgeJniTest, SupportMailGoesThroughTheHostsCallbackAndBack) {
    helper("setVersions", "(Ljava/lang/String;Ljava/lang/String;)V",
           {std::string("14"), std::string("2.0.1-베타")});
    bridge().fnEmailSupportJNI();
    EXPECT_EQ(takeCalls(), "getAdIdJNI()");
    harness_.step();
    EXPECT_EQ(takeCalls(), line("SendMail", {std::string("[CRM] Quillmarsh v2.0.1-베타, Android 14 Support"),
                                             std::string(" ")}));
    helper("setVersions", "(Ljava/lang/String;Ljava/lang/String;)V",
           {std::string("14"), std::string("1.0.0")});
}

TEST_F(GameNativeBridgeJniTest, TheHostsCallbacksReachTheGame) {
    const char* const activity = "org/quillmarsh/game/GameActivity";
    GameUserData* profile = GameUserData::getShareGameUserData();
    GameBase* root = GameBase::getShareGameBase();
    // In, out and in again makes the login state change both ways, whatever it was at the start.
    for (const char* callback : {"fnGoogleSignIn", "fnGoogleSignOut", "fnGoogleSignIn"}) {
        // Reset in each pass, so the 5 expected below must come from this callback and not from
        // the one before.
        root->setGooglePopupUpdate(0);
        const bool before = profile->getGoogleLogin();
        java_.callStaticVoid(activity, callback, "()V", {});
        // The Java call only queues its work; the state must not move until the harness steps.
        EXPECT_EQ(profile->getGoogleLogin(), before) << callback;
        harness_.step();
        EXPECT_EQ(profile->getGoogleLogin(), std::string(callback) == "fnGoogleSignIn") << callback;
        EXPECT_EQ(root->getGooglePopupUpdate(), 5) << callback;
    }

    helper("fnDisPlaySizeJNI", "(II)V", {1080, 2340});
    harness_.step();
    EXPECT_TRUE(qm::Log::contains("### DPI Phone Size x = 1080 y = 2340 in ###"));
    EXPECT_EQ(GameMath::getShareGameMath()->getPhoneSize(), qm::Size(1080, 2340));

    const char* const savedGames = "org/quillmarsh/game/GameSavedGames";
    // A callback, or a few, with the entire log expected after one cycle, so an additional line
    // fails the case as well.
    struct CloudCase {
        std::function<void()> load;
        std::vector<std::string> logged;
    };
    // Null and empty save data are told apart: null logs "czCloudData null", an empty string
    // "czCloudData len 0". Text with content logs the start line alone, and the last case must log
    // nothing.
    const CloudCase clouds[] = {
        {[&] { java_.callStaticVoid(savedGames, "loadNothing", "()V", {}); },
         {"### fnCloudLoadFinish start ###", "### fnCloudLoadFinish czCloudData null ###"}},
        {[&] {
             java_.callStaticVoid(savedGames, "fnLoadGameDataJNI", "(Ljava/lang/String;)V", {std::string()});
         },
         {"### fnCloudLoadFinish start ###", "### fnCloudLoadFinish czCloudData len 0 ###"}},
        {[&] {
             java_.callStaticVoid(savedGames, "fnLoadGameDataJNI", "(Ljava/lang/String;)V",
                                  {std::string("세이브")});
         },
         {"### fnCloudLoadFinish start ###"}},
        {[&] { helper("fnCloudLoadFailJNI", "()V", {}); }, {"### java -> c++ fnCloudLoadFailJNI ###"}},
        {[&] {
             helper("fnSaveGameResultJNI", "(Z)V", {true});
             helper("fnAchievementCheckJNI", "(Ljava/lang/String;)V", {std::string("CgkIqm0000000EAIQAQ")});
         },
         {}},
    };
    for (const CloudCase& c : clouds) {
        qm::Log::clearHistory();
        c.load();
        harness_.step();
        EXPECT_EQ(qm::Log::history(), c.logged);
    }
    // Covers the whole test: none of the callbacks above may make the game call back into Java.
    EXPECT_EQ(takeCalls(), "");
}

// Binds against a deployment file wrong in three ways: a helper class that exists but lacks the
// helper's natives, an activity class that doesn't exist, and no save game class at all.
TEST_F(GameNativeBridgeJniTest, ClassesWithoutTheNativeDeclarationsAreLoggedAndTheOthersStayBound) {
    qm::test::TempFolder assets;
    std::filesystem::create_directories(assets.path() + "/data");
    std::ofstream(assets.path() + "/data/deployment.cfg")
        << "JavaHelperClass=org/quillmarsh/game/GameSavedGames\nJavaActivityClass=org/quillmarsh/game/"
           "NoSuchActivity\n";
    const std::string root = qm::FileUtils::shared().getAssetRoot();
    qm::FileUtils::shared().setAssetRoot(assets.path());
    // The configuration is a shared instance that keeps what it has read. Dropping it makes the
    // binding read the temporary file, and dropping it again after the root is restored keeps
    // these values out of later tests.
    GameConfig::destroyShareGameConfig();
    const bool bound = GameNativeBridgeJni::registerNatives(java_.env());
    qm::FileUtils::shared().setAssetRoot(root);
    GameConfig::destroyShareGameConfig();

    EXPECT_FALSE(bound);
    // A failed class lookup in JNI raises a Java exception, which the binding has to clear before
    // it returns.
    EXPECT_FALSE(java_.env()->ExceptionCheck());
    for (const char* line :
         {"### jni natives: org/quillmarsh/game/GameSavedGames declares no native ReciveAdIdJNI "
          "(Ljava/lang/String;Ljava/lang/String;)V ###",
          "### jni natives: org/quillmarsh/game/GameSavedGames declares no native fnCloudLoadFailJNI ()V ###",
          "### jni natives: class org/quillmarsh/game/NoSuchActivity not found ###",
          "### jni natives: no JavaSaveGameClass in the deployment configuration ###"}) {
        EXPECT_TRUE(qm::Log::contains(line)) << line;
    }
    // The bindings made in SetUp must survive the failed attempt, so a callback of the real helper
    // class still reaches the game.
    qm::Log::clearHistory();
    helper("fnCloudLoadFailJNI", "()V", {});
    harness_.step();
    EXPECT_TRUE(qm::Log::contains("### java -> c++ fnCloudLoadFailJNI ###"));
}

TEST_F(GameNativeBridgeJniTest, LoadingTheLibraryInstallsTheJniHostOverTheLoadingVm) {
    // With the host removed, the operation reaches no Java method. The call seen at the end is
    // therefore due to JNI_OnLoad alone.
    qm::JavaHost::install(nullptr);
    bridge().fnAchievementShow();
    EXPECT_EQ(takeCalls(), "");
    // The VM calls this when it loads a library and takes the result as the JNI version the
    // library needs.
    EXPECT_GE(JNI_OnLoad(qm::test::testJavaVm(), nullptr), JNI_VERSION_1_6);
    EXPECT_NE(dynamic_cast<qm::JniJavaHost*>(&qm::JavaHost::shared()), nullptr);
    bridge().fnAchievementShow();
    EXPECT_EQ(takeCalls(), "fnAchievementShow()");
}

// JNI finds an unregistered native by its symbol, "Java_" plus the class and method with slashes
// turned into underscores. Renaming a callback, its class or its package breaks that lookup, as
// does leaving the symbol out of the dynamic table that dlsym searches.
TEST_F(GameNativeBridgeJniTest, TheCallbacksAreExportedUnderTheirJniNames) {
    const char* const names[] = {
        "Java_org_quillmarsh_game_GameHelper_ReciveAdIdJNI",
        "Java_org_quillmarsh_game_GameHelper_fnDisPlaySizeJNI",
        "Java_org_quillmarsh_game_GameHelper_fnAchievementCheckJNI",
        "Java_org_quillmarsh_game_GameHelper_fnSaveGameResultJNI",
        "Java_org_quillmarsh_game_GameHelper_fnCloudLoadFailJNI",
        "Java_org_quillmarsh_game_GameActivity_fnGoogleSignIn",
        "Java_org_quillmarsh_game_GameActivity_fnGoogleSignOut",
        "Java_org_quillmarsh_game_GameSavedGames_fnLoadGameDataJNI",
    };
    for (const char* name : names) {
        EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
    }
}

}  // namespace
