/*
 * Pins down the host that tests use to see what was asked of Java. A call first makes a lookup,
 * recorded with whether it was found; if that fails, the call ends with a default result. If it is
 * found, the arguments and the result type are held against the signature, and a call that does
 * not fit is logged but not recorded. Only a call that passes both is recorded and given its set
 * result. The last two tests cover the shared host and the logging host it falls back to.
 */
#include "engine/host/RecordingJavaHost.h"

#include <gtest/gtest.h>

#include "engine/app/EngineReset.h"
#include "engine/base/Log.h"
#include "engine/host/LoggingJavaHost.h"

namespace qm {
namespace {

const std::string kHelper = "org/quillmarsh/Helper";
const std::string kS = "Ljava/lang/String;";

class RecordingJavaHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink is replaced before the reset and restored after the last one, so nothing logged
        // in between reaches the real output. Tests that count log lines rely on the reset to
        // empty the history.
        Log::setSink([](std::string_view) {});
        resetEngine();
    }
    void TearDown() override {
        resetEngine();
        Log::resetSink();
    }
    RecordingJavaHost host_;
};

TEST_F(RecordingJavaHostTest, RecordsEveryLookupAndCallWithItsArguments) {
    EXPECT_TRUE(host_.hasStaticMethod(kHelper, "fnSoundLoadJNI", "()V"));
    host_.callStaticVoid(kHelper, "fnLeaderboardUpdate", "(" + kS + "I)V", {std::string("board"), 42});
    host_.callStaticVoid(kHelper, "fnGoogleLogInOutJNI", "(Z)V", {true});
    host_.callStaticVoid(kHelper, "fnSoundPlayJNI", "(" + kS + "F)V", {std::string("pop"), 1.25f});

    // The direct lookup and the one made by each call are both recorded, which gives four lookups
    // for three calls.
    const std::vector<JavaLookup> lookups = {
        {kHelper, "fnSoundLoadJNI", "()V", true},
        {kHelper, "fnLeaderboardUpdate", "(" + kS + "I)V", true},
        {kHelper, "fnGoogleLogInOutJNI", "(Z)V", true},
        {kHelper, "fnSoundPlayJNI", "(" + kS + "F)V", true},
    };
    const std::vector<JavaCall> calls = {
        {kHelper, "fnLeaderboardUpdate", "(" + kS + "I)V", {std::string("board"), 42}},
        {kHelper, "fnGoogleLogInOutJNI", "(Z)V", {true}},
        {kHelper, "fnSoundPlayJNI", "(" + kS + "F)V", {std::string("pop"), 1.25f}},
    };
    EXPECT_EQ(host_.lookups(), lookups);
    EXPECT_EQ(host_.calls(), calls);
    EXPECT_EQ(host_.callsTo("fnGoogleLogInOutJNI"), std::vector<JavaCall>{calls[1]});
    EXPECT_TRUE(host_.callsTo("KillApp").empty());

    host_.clearRecords();
    EXPECT_TRUE(host_.lookups().empty());
    EXPECT_TRUE(host_.calls().empty());
}

TEST_F(RecordingJavaHostTest, ResultsAreSetPerMethodAndDefaultOtherwise) {
    // Results are set by method name alone, without class or signature.
    host_.setIntResult("fnMemory", 512);
    host_.setFloatResult("fnDensity", 2.5f);
    host_.setStringResult("fnPhoneCountry", "KR");
    EXPECT_EQ(host_.callStaticInt(kHelper, "fnMemory", "()I", {}), 512);
    EXPECT_FLOAT_EQ(host_.callStaticFloat(kHelper, "fnDensity", "()F", {}), 2.5f);
    EXPECT_EQ(host_.callStaticString(kHelper, "fnPhoneCountry", "()" + kS, {}), "KR");
    EXPECT_EQ(host_.callStaticInt(kHelper, "fnOther", "()I", {}), 0);
    EXPECT_FLOAT_EQ(host_.callStaticFloat(kHelper, "fnOther", "()F", {}), 0.0f);
    EXPECT_EQ(host_.callStaticString(kHelper, "fnOther", "()" + kS, {}), "");
    // Calls answered with a default are recorded like the others.
    EXPECT_EQ(host_.calls().size(), 6u);

    // Clearing forgets the lookups and calls but keeps the set results.
    host_.clearRecords();
    EXPECT_EQ(host_.callStaticString(kHelper, "fnPhoneCountry", "()" + kS, {}), "KR");
}

TEST_F(RecordingJavaHostTest, MissingMethodRecordsOnlyTheFailedLookupAndGivesDefaults) {
    // The results are set first so that the defaults below show that a missing method wins over
    // its set result.
    host_.setStringResult("fnPhoneCountry", "KR");
    host_.setIntResult("fnMemory", 512);
    host_.setMissing("fnPhoneCountry");
    host_.setMissing("fnMemory");
    host_.setMissing("KillApp");

    EXPECT_FALSE(host_.hasStaticMethod(kHelper, "KillApp", "()V"));
    host_.callStaticVoid(kHelper, "KillApp", "()V", {});
    EXPECT_EQ(host_.callStaticString(kHelper, "fnPhoneCountry", "()" + kS, {}), "");
    EXPECT_EQ(host_.callStaticInt(kHelper, "fnMemory", "()I", {}), 0);
    EXPECT_TRUE(host_.calls().empty());
    // One lookup was made directly and three by the calls; all failed, so no call was recorded.
    ASSERT_EQ(host_.lookups().size(), 4u);
    for (const auto& lookup : host_.lookups()) {
        EXPECT_FALSE(lookup.found) << lookup.method;
    }
    EXPECT_TRUE(Log::history().empty());

    // The set result was only hidden while the method was missing, so it comes back without being
    // set again.
    host_.setMissing("fnPhoneCountry", false);
    EXPECT_EQ(host_.callStaticString(kHelper, "fnPhoneCountry", "()" + kS, {}), "KR");
}

TEST_F(RecordingJavaHostTest, LookupsThatCannotSucceedAndCallsThatDoNotFitAreNotMade) {
    // No class, no method name or a malformed signature can never be found.
    host_.callStaticVoid("", "KillApp", "()V", {});
    host_.callStaticVoid(kHelper, "", "()V", {});
    // "()" has no return type, which makes it malformed.
    host_.callStaticVoid(kHelper, "KillApp", "()", {});
    ASSERT_EQ(host_.lookups().size(), 3u);
    EXPECT_FALSE(host_.lookups()[0].found);
    EXPECT_FALSE(host_.lookups()[1].found);
    EXPECT_FALSE(host_.lookups()[2].found);

    // Found, but the arguments or the expected result do not fit the signature.
    host_.setIntResult("fnLeaderboardUpdate", 9);
    // The three misfits are swapped argument types, a missing argument, and an int asked of a void
    // method.
    host_.callStaticVoid(kHelper, "fnLeaderboardUpdate", "(" + kS + "I)V", {42, std::string("board")});
    host_.callStaticVoid(kHelper, "fnAchievementUnlock", "(" + kS + ")V", {});
    EXPECT_EQ(host_.callStaticInt(kHelper, "fnLeaderboardUpdate", "(" + kS + "I)V", {std::string("b"), 1}),
              0);
    EXPECT_TRUE(host_.calls().empty());
    // Three failed lookups from above and three that were found. Only the misfits log a line, so
    // the history holds three and not six.
    EXPECT_EQ(host_.lookups().size(), 6u);
    EXPECT_EQ(Log::history().size(), 3u);
}

TEST(JavaHost, SharedIsTheLoggingHostUntilAnotherIsInstalled) {
    // Installing null brings back the logging host, whatever an earlier test may have installed.
    JavaHost::install(nullptr);
    EXPECT_NE(dynamic_cast<LoggingJavaHost*>(&JavaHost::shared()), nullptr);

    auto owned = std::make_unique<RecordingJavaHost>();
    // Ownership moves to JavaHost on the next line, so this plain pointer may be used only until
    // another host is installed.
    RecordingJavaHost* recording = owned.get();
    JavaHost::install(std::move(owned));
    EXPECT_EQ(&JavaHost::shared(), recording);
    JavaHost::shared().callStaticVoid(kHelper, "fnSoundLoadJNI", "()V", {});
    EXPECT_EQ(recording->calls().size(), 1u);

    JavaHost::install(nullptr);
    EXPECT_NE(dynamic_cast<LoggingJavaHost*>(&JavaHost::shared()), nullptr);
}

TEST(LoggingJavaHost, FindsNoMethodAndAnswersEveryCallWithNothingAndALine) {
    LoggingJavaHost host;
    // There is no fixture here to empty the history, so lines from other tests would upset the
    // count below.
    Log::clearHistory();
    EXPECT_FALSE(host.hasStaticMethod(kHelper, "fnSoundLoadJNI", "()V"));
    host.callStaticVoid(kHelper, "fnSoundLoadJNI", "()V", {});
    EXPECT_EQ(host.callStaticInt(kHelper, "fnGetInt", "(I)I", {3}), 0);
    EXPECT_EQ(host.callStaticFloat(kHelper, "fnGetFloat", "()F", {}), 0.0f);
    // The signature takes no arguments, yet one is passed: this host does not check the fit and
    // prints what it was given.
    EXPECT_EQ(host.callStaticString(kHelper, "fnPhoneCountry", "()Ljava/lang/String;", {std::string("x")}),
              "");
    // One line for each of the four calls; the lookup writes none.
    ASSERT_EQ(Log::history().size(), 4u);
    EXPECT_NE(Log::history()[3].find("fnPhoneCountry()Ljava/lang/String;(\"x\")"), std::string::npos)
        << Log::history()[3];
}

}  // namespace
}  // namespace qm
