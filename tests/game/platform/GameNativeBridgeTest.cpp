/*
 * Checks both directions of the bridge between the game and the Java side against a host that
 * records instead of calling Java. Outgoing operations are sent through the shared bridge, then
 * the recorded calls and method lookups are compared with the expected class, method, signature
 * and arguments. A table drives the two tests that every plain operation must pass, and separate
 * tests cover padding, empty input and length limits. Incoming callbacks are static functions
 * called directly, and their effect is read from the log, the profile, the root or the host's
 * records. The records and the log history are shared state, so they are cleared wherever a test
 * compares them as a whole.
 */
#include "game/platform/GameNativeBridge.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/core/GameBase.h"
#include "game/platform/GameConfig.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"
#include "tests/support/GameHarness.h"

namespace {

using qm::JavaArg;
using qm::test::GameHarness;
using Args = std::vector<JavaArg>;

// The JNI descriptor of a Java string, from which the signatures are put together: "(" + kS +
// "I)V" is a void method taking a string and an int.
const std::string kS = "Ljava/lang/String;";

class GameNativeBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness_.launch();
        // Cleared after the launch, not before it: whatever the start sends or logs must not
        // appear in tests that compare the full list of calls or log lines.
        host().clearRecords();
        qm::Log::clearHistory();
    }

    qm::RecordingJavaHost& host() { return harness_.host(); }
    static GameNativeBridge& bridge() { return *GameNativeBridge::getShareGameNativeBridge(); }
    // Read from the configuration at the time of use, so the expected calls follow the configured
    // class instead of repeating its name.
    static std::string helperClass() {
        return GameConfig::getShareGameConfig()->fnGetValue("JavaHelperClass");
    }
    qm::JavaCall helperCall(const std::string& method, const std::string& signature, Args args) {
        return {helperClass(), method, signature, std::move(args)};
    }

    GameHarness harness_;
};

// One outgoing operation with the Java call it must produce. The label becomes part of the test
// name, so it has to be unique and made of letters, digits or underscores.
struct OperationCase {
    const char* label;
    // Takes the bridge as an argument so that the table does not touch the singleton, which is
    // fetched only when a test runs.
    std::function<void(GameNativeBridge&)> send;
    std::string method;
    std::string signature;
    // Strings are written as std::string in the table because a bare literal is a pointer, which
    // also converts to bool, another of the argument types.
    Args args;
};

const std::vector<OperationCase>& operationCases() {
    // The support mail row expects getAdIdJNI and not SendMail: the operation first asks the host
    // for the versions, and the mail is sent from the fnReciveAdIdJNI callback tested further
    // down.
    static const std::vector<OperationCase> cases = {
        {"KillApp", [](GameNativeBridge& b) { b.fnKillApp(); }, "KillApp", "()V", {}},
        {"EmailSupport", [](GameNativeBridge& b) { b.fnEmailSupportJNI(); }, "getAdIdJNI", "()V", {}},
        {"NotificationSetting",
         [](GameNativeBridge& b) {
             // The last two values look like numbers but travel as text, which is why the
             // signature has four strings and no int.
             b.fnLocalNotificationSettingJNI("Title", "Come back", "3", "1709640000");
         },
         "fnNotificationSettingJNI",
         "(" + kS + kS + kS + kS + ")V",
         {std::string("Title"), std::string("Come back"), std::string("3"), std::string("1709640000")}},
        {"NotificationCancel",
         [](GameNativeBridge& b) { b.fnLocalNotificationCancelJNI("101"); },
         "fnNotificationCancelJNI",
         "(" + kS + ")V",
         {std::string("101")}},
        {"SignIn",
         [](GameNativeBridge& b) { b.fnGoogleLoginOut(true); },
         "fnGoogleLogInOutJNI",
         "(Z)V",
         {true}},
        {"SignOut",
         [](GameNativeBridge& b) { b.fnGoogleLoginOut(false); },
         "fnGoogleLogInOutJNI",
         "(Z)V",
         {false}},
        {"AchievementShow",
         [](GameNativeBridge& b) { b.fnAchievementShow(); },
         "fnAchievementShow",
         "()V",
         {}},
        {"LeaderBoardShow",
         [](GameNativeBridge& b) { b.fnLeaderBoardShow(); },
         "fnLeaderboardShow",
         "()V",
         {}},
        {"AchievementUnLock",
         [](GameNativeBridge& b) { b.fnAchievementUnLock("CgkI-unlock"); },
         "fnAchievementUnlock",
         "(" + kS + ")V",
         {std::string("CgkI-unlock")}},
        {"LeaderBoardUpdate",
         [](GameNativeBridge& b) { b.fnLeaderBoardUpdate("CgkI-board", 1500); },
         "fnLeaderboardUpdate",
         "(" + kS + "I)V",
         {std::string("CgkI-board"), 1500}},
        {"AnalyticsEvent",
         [](GameNativeBridge& b) {
             // All seven strings are given here, so none is padded. Shorter events have their own
             // test.
             b.FirebaseAnalytics_SendLog("Level", "day_level", "4_2", "a", "b", "c", "d");
         },
         "fnFirebaseLogJNI",
         "(" + kS + kS + kS + kS + kS + kS + kS + ")V",
         {std::string("Level"), std::string("day_level"), std::string("4_2"), std::string("a"),
          std::string("b"), std::string("c"), std::string("d")}},
        {"PitchSoundLoad", [](GameNativeBridge& b) { b.fnPitchSoundLoad(); }, "fnSoundLoadJNI", "()V", {}},
        {"PitchPlay",
         [](GameNativeBridge& b) { b.fnPitchPlay("sound/merge", 1.25f); },
         "fnSoundPlayJNI",
         "(" + kS + "F)V",
         {std::string("sound/merge"), 1.25f}},
    };
    return cases;
}

// Each table row runs as a test of its own with a new fixture, and so with a newly launched
// harness and empty records.
class BridgeOperationTest : public GameNativeBridgeTest,
                            public ::testing::WithParamInterface<OperationCase> {};

TEST_P(BridgeOperationTest, CallsItsJavaMethodOnTheHelperClass) {
    GetParam().send(bridge());
    // Comparing the whole list also fails when an operation makes an additional call.
    EXPECT_EQ(host().calls(), std::vector<qm::JavaCall>{
                                  helperCall(GetParam().method, GetParam().signature, GetParam().args)});
}

TEST_P(BridgeOperationTest, IsASilentNoOpWhenTheHostLacksTheMethod) {
    host().setMissing(GetParam().method);
    GetParam().send(bridge());
    EXPECT_TRUE(host().calls().empty());
    // The single failed lookup shows that the bridge did search for the method and then stopped,
    // instead of returning early for some other reason. The assertion also guards the front()
    // below against an empty list.
    ASSERT_EQ(host().lookups().size(), 1u);
    EXPECT_EQ(host().lookups().front(),
              (qm::JavaLookup{helperClass(), GetParam().method, GetParam().signature, false}));
}

INSTANTIATE_TEST_SUITE_P(Operations, BridgeOperationTest, ::testing::ValuesIn(operationCases()),
                         [](const auto& param) { return std::string(param.param.label); });

TEST_F(GameNativeBridgeTest, TheHelperClassComesFromTheDeploymentConfiguration) {
    // The one place that spells the class name out. The other expectations read it from the same
    // configuration, so they would agree with a wrong value.
    EXPECT_EQ(helperClass(), "org/quillmarsh/game/GameHelper");
}

TEST_F(GameNativeBridgeTest, TheOneHourReminderCarriesTexts656And661UnderId499) {
    GameData* data = GameData::getShareGameData();
    const std::string title = data->fnFindLanguageByIndex(656);
    const std::string text = data->fnFindLanguageByIndex(661);
    // Two empty texts would still compare equal further down, so real text is required before the
    // comparison.
    ASSERT_FALSE(title.empty());
    ASSERT_FALSE(text.empty());
    bridge().fnLocalNitificationOneHourLateSettingJNI();
    EXPECT_EQ(host().calls(),
              std::vector<qm::JavaCall>{helperCall("fnNotificationOneHourSetting", "(" + kS + kS + kS + ")V",
                                                   {title, text, std::string("499")})});
}

TEST_F(GameNativeBridgeTest, AnEmptyRequiredStringSuppressesTheCall) {
    // Each row leaves exactly one required string empty and fills in the others, so a suppressed
    // call can be put down to that string.
    const std::function<void(GameNativeBridge&)> sends[] = {
        [](GameNativeBridge& b) { b.fnLocalNotificationSettingJNI("", "text", "1", "100"); },
        [](GameNativeBridge& b) { b.fnLocalNotificationSettingJNI("title", "", "1", "100"); },
        [](GameNativeBridge& b) { b.fnLocalNotificationSettingJNI("title", "text", "", "100"); },
        [](GameNativeBridge& b) { b.fnLocalNotificationSettingJNI("title", "text", "1", ""); },
        [](GameNativeBridge& b) { b.fnLocalNotificationCancelJNI(""); },
        [](GameNativeBridge& b) { b.fnAchievementUnLock(""); },
        [](GameNativeBridge& b) { b.fnLeaderBoardUpdate("", 10); },
        [](GameNativeBridge& b) { b.fnPitchPlay("", 1.0f); },
    };
    for (std::size_t i = 0; i < std::size(sends); ++i) {
        sends[i](bridge());
        // Checks the lookups and not just the calls: the bridge has to give up before it even
        // searches for the method.
        EXPECT_TRUE(host().lookups().empty()) << "case " << i;
        // Keeps a failing row from making the following rows fail as well.
        host().clearRecords();
    }
}

TEST_F(GameNativeBridgeTest, AnalyticsPadsMissingTrailingStringsAndDropsEventsWithoutNameParamOrValue) {
    struct Case {
        std::array<const char*, 7> given;
        // No value means the event must be dropped.
        std::optional<std::array<const char*, 7>> sent;
    };
    // Only null is replaced by the text "Empty"; an empty string goes through unchanged, so an
    // event with the value "" is still sent. Padding works by position: after "x", null, "y", null
    // the sent strings are "x", "Empty", "y", "Empty". A null in one of the first three places
    // drops the event.
    const Case cases[] = {
        {{"Field", "field", "3", nullptr, nullptr, nullptr, nullptr},
         {{"Field", "field", "3", "Empty", "Empty", "Empty", "Empty"}}},
        {{"E", "p", "v", "x", nullptr, "y", nullptr}, {{"E", "p", "v", "x", "Empty", "y", "Empty"}}},
        {{"E", "p", "", "", nullptr, nullptr, nullptr}, {{"E", "p", "", "", "Empty", "Empty", "Empty"}}},
        {{nullptr, "p", "v", "a", "b", "c", "d"}, std::nullopt},
        {{"E", nullptr, "v", "a", "b", "c", "d"}, std::nullopt},
        {{"E", "p", nullptr, "a", "b", "c", "d"}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto& g = c.given;
        bridge().FirebaseAnalytics_SendLog(g[0], g[1], g[2], g[3], g[4], g[5], g[6]);
        const auto calls = host().callsTo("fnFirebaseLogJNI");
        if (!c.sent) {
            EXPECT_TRUE(host().lookups().empty());
        } else {
            ASSERT_EQ(calls.size(), 1u);
            const Args expected(c.sent->begin(), c.sent->end());
            EXPECT_EQ(calls.front().args, expected);
        }
        host().clearRecords();
    }
    // Leaves out the last four arguments, and their defaults must end in the same padding as
    // explicit nulls.
    bridge().FirebaseAnalytics_SendLog("Reward_check", "reward_check", "6");
    ASSERT_EQ(host().calls().size(), 1u);
    EXPECT_EQ(host().calls().front().args,
              (Args{std::string("Reward_check"), std::string("reward_check"), std::string("6"),
                    std::string("Empty"), std::string("Empty"), std::string("Empty"), std::string("Empty")}));
}

TEST_F(GameNativeBridgeTest, SigningInOrOutSkipsTheNextTimeAwayUpdate) {
    GameBase* root = GameBase::getShareGameBase();
    for (bool signIn : {true, false}) {
        // Reset before each call, so the 2 read afterwards must come from that call and not from
        // the round before.
        root->setADSViewPass(0);
        bridge().fnGoogleLoginOut(signIn);
        EXPECT_EQ(root->getADSViewPass(), 2) << signIn;
    }
    // The pass is set even when the host has no sign-in method, so setting it must not depend on
    // the lookup succeeding.
    host().setMissing("fnGoogleLogInOutJNI");
    root->setADSViewPass(0);
    bridge().fnGoogleLoginOut(true);
    EXPECT_EQ(root->getADSViewPass(), 2);
}

TEST_F(GameNativeBridgeTest, CurrentCountryIsTheHostsAnswerOrEmptyWithoutTheMethod) {
    host().setStringResult("fnPhoneCountry", "KR");
    EXPECT_EQ(bridge().fnCurrentCountry(), "KR");
    EXPECT_EQ(host().calls(),
              std::vector<qm::JavaCall>{helperCall("fnPhoneCountry", "()Ljava/lang/String;", {})});
    // The answer "KR" is still set, yet a missing method has to give an empty string.
    host().setMissing("fnPhoneCountry");
    EXPECT_EQ(bridge().fnCurrentCountry(), "");
}

TEST_F(GameNativeBridgeTest, TheSupportMailSubjectNamesTheAppVersionThenTheAndroidVersion) {
    // The callback receives the Android version first and the app version second, while the
    // subject names them the other way round.
    GameNativeBridge::fnReciveAdIdJNI("14", "1.2.3");
    EXPECT_EQ(host().calls(),
              std::vector<qm::JavaCall>{helperCall(
                  "SendMail", "(" + kS + kS + ")V",
                  {std::string("[CRM] Quillmarsh v1.2.3, Android 14 Support"), std::string(" ")})});
}

TEST_F(GameNativeBridgeTest, ALongSupportMailSubjectIsCutToFitWithoutSplittingACharacter) {
    // The prefix is 18 bytes long, so 2047 bytes leave 2029 for the version. That holds 2029
    // nines, but only 1014 two-byte characters, which take 2028 bytes and end the subject at 2046.
    const std::string prefix = "[CRM] Quillmarsh v";
    struct Case {
        std::string appVersion;
        std::size_t length;
    };
    // 2047 bytes fit; "é" takes two bytes, so a run of them starting right after the prefix has a
    // character boundary at 2046 but not at 2047.
    const Case cases[] = {
        {std::string(3000, '9'), 2047},
        {[] {
             std::string run;
             // 1500 characters of two bytes make 3000 bytes, as long as the run of nines, so the
             // cases differ only in where a cut may fall.
             for (int i = 0; i < 1500; ++i) {
                 run += "\xC3\xA9";
             }
             return run;
         }(),
         2046},
    };
    for (const Case& c : cases) {
        host().clearRecords();
        GameNativeBridge::fnReciveAdIdJNI("14", c.appVersion);
        const auto mails = host().callsTo("SendMail");
        ASSERT_EQ(mails.size(), 1u);
        const std::string subject = std::get<std::string>(mails.front().args.at(0));
        EXPECT_EQ(subject.size(), c.length);
        // What remains is the prefix and the start of the version. The Android part after it is
        // cut off completely.
        EXPECT_EQ(subject, prefix + c.appVersion.substr(0, c.length - prefix.size()));
    }
}

TEST_F(GameNativeBridgeTest, TheDisplaySizeCallbackLogsAndStoresThePhoneSize) {
    GameNativeBridge::fnDisPlaySizeJNI(1080, 2340);
    EXPECT_TRUE(qm::Log::contains("### DPI Phone Size x = 1080 y = 2340 in ###"));
    EXPECT_EQ(GameMath::getShareGameMath()->getPhoneSize(), qm::Size(1080, 2340));
}

TEST_F(GameNativeBridgeTest, SignInCallbacksSetTheProfileFlagAndRefreshThePopupFiveFramesLater) {
    GameUserData* profile = GameUserData::getShareGameUserData();
    GameBase* root = GameBase::getShareGameBase();
    for (bool signedIn : {true, false, true}) {
        // Zeroed in each round so that the 5 has to be set again. The third round also covers
        // signing in after signing out.
        root->setGooglePopupUpdate(0);
        signedIn ? GameNativeBridge::fnGoogleSignIn() : GameNativeBridge::fnGoogleSignOut();
        EXPECT_EQ(profile->getGoogleLogin(), signedIn);
        EXPECT_EQ(root->getGooglePopupUpdate(), 5);
    }
    // A callback must not call the host in turn, or an answer from the host could set off another
    // request.
    EXPECT_TRUE(host().calls().empty());
}

TEST_F(GameNativeBridgeTest, CloudCallbacksOnlyLog) {
    struct Case {
        const char* data;
        // Null when the load is expected to log nothing beyond its start line.
        const char* detail;
    };
    const Case cases[] = {
        {nullptr, "### fnCloudLoadFinish czCloudData null ###"},
        {"", "### fnCloudLoadFinish czCloudData len 0 ###"},
        {"saved", nullptr},
    };
    for (const Case& c : cases) {
        qm::Log::clearHistory();
        // Removes the bridge instance before each load, so the static callback has to work without
        // one left over from earlier.
        GameNativeBridge::destroyShareGameNativeBridge();
        GameNativeBridge::fnLoadGameDataJNI(c.data);
        std::vector<std::string> expected = {"### fnCloudLoadFinish start ###"};
        if (c.detail != nullptr) {
            expected.emplace_back(c.detail);
        }
        // The whole history is compared, so data that is present must add no line of its own. The
        // message replaces a null pointer with text because streaming a null char pointer is
        // undefined.
        EXPECT_EQ(qm::Log::history(), expected) << (c.data ? c.data : "null");
    }
    qm::Log::clearHistory();
    GameNativeBridge::fnCloudLoadFailJNI();
    GameNativeBridge::fnSaveGameResultJNI();
    GameNativeBridge::fnAchievementCheckJNI("CgkI-checked");
    // Three callbacks run but one line is expected: the save result and the achievement check log
    // nothing.
    EXPECT_EQ(qm::Log::history(), std::vector<std::string>{"### java -> c++ fnCloudLoadFailJNI ###"});
    EXPECT_TRUE(host().calls().empty());
}

}  // namespace
