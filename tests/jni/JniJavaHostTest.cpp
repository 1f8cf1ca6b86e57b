#include "engine/host/jni/JniJavaHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "tests/jni/TestJavaVm.h"

namespace {

using qm::JavaArg;
using qm::JniJavaHost;
using qm::test::kHelperClass;
using Args = std::vector<JavaArg>;

const char* const kStringResult = "()Ljava/lang/String;";

class JniJavaHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(qm::test::testJavaVm(), nullptr) << qm::test::creationError();
        // The record and the VM's output may hold leftovers from earlier tests; reading them
        // empties them.
        takeCalls();
        qm::test::takeVmOutput();
        qm::Log::clearHistory();
    }
    void TearDown() override {
        EXPECT_EQ(qm::test::takeVmOutput(), "");
        qm::Log::clearHistory();
    }

    std::string takeCalls() { return host_.callStaticString(kHelperClass, "takeCalls", kStringResult, {}); }
    // ExceptionCheck is one of the few JNI functions that may be called while an exception is
    // pending, so it can be asked at any point.
    bool exceptionPending() { return host_.env()->ExceptionCheck() == JNI_TRUE; }

    JniJavaHost host_{qm::test::testJavaVm()};
};

TEST_F(JniJavaHostTest, PassesAndReturnsIntsFloatsBoolsAndStrings) {
    EXPECT_EQ(host_.callStaticInt(kHelperClass, "twice", "(I)I", {21}), 42);
    EXPECT_EQ(host_.callStaticInt(kHelperClass, "twice", "(I)I", {-7}), -14);
    EXPECT_FLOAT_EQ(host_.callStaticFloat(kHelperClass, "half", "(F)F", {3.0f}), 1.5f);
    host_.callStaticVoid(kHelperClass, "fnGoogleLogInOutJNI", "(Z)V", {true});
    host_.callStaticVoid(kHelperClass, "fnGoogleLogInOutJNI", "(Z)V", {false});
    host_.callStaticVoid(kHelperClass, "fnLeaderboardUpdate", "(Ljava/lang/String;I)V",
                         {std::string("board"), 1500});
    // 1.25 is exact in binary, so the text Java makes of it has no rounding digits.
    host_.callStaticVoid(kHelperClass, "fnSoundPlayJNI", "(Ljava/lang/String;F)V",
                         {std::string("sound/merge"), 1.25f});
    EXPECT_EQ(takeCalls(),
              "fnGoogleLogInOutJNI(true)\nfnGoogleLogInOutJNI(false)\nfnLeaderboardUpdate(\"board\", 1500)\n"
              "fnSoundPlayJNI(\"sound/merge\", 1.25)");
    EXPECT_EQ(host_.callStaticString(kHelperClass, "nothing", kStringResult, {}), "");
    EXPECT_TRUE(qm::Log::history().empty());
}

// JNI's own string functions use a modified UTF-8, which writes a nul as two bytes and a character
// beyond U+FFFF as two surrogates. The nul and emoji cases would not survive if the host passed
// standard UTF-8 straight to them.
TEST_F(JniJavaHostTest, TextCrossesTheBoundaryIntactInBothDirections) {
    struct Case {
        const char* label;
        std::string sent;
        // As Java sees it: its length in UTF-16 units, then the text as it comes back.
        std::string echoed;
    };
    // U+FFFD, the replacement character, in UTF-8.
    const std::string replacement = "\xEF\xBF\xBD";
    // The emoji is a surrogate pair in Java, so "a😀b" counts 1 + 2 + 1 = 4 units. Invalid input
    // gets one replacement for each bad byte: "ok" with two bytes of an unfinished letter gives 2
    // + 2 = 4, and an encoded surrogate gives 3. The nul case states its lengths, 3 sent and 5
    // echoed with the "3:", because a plain literal would end at the nul.
    const Case cases[] = {
        {"ascii", "Quillmarsh", "10:Quillmarsh"},
        {"empty", "", "0:"},
        {"korean", "펫이 기다려요", "7:펫이 기다려요"},
        {"supplementary", "a😀b", "4:a😀b"},
        {"embedded nul", std::string("a\0b", 3), std::string("3:a\0b", 5)},
        {"truncated", "ok\xED\x95", "4:ok" + replacement + replacement},
        {"stray continuation", "\x80x", "2:" + replacement + "x"},
        {"overlong slash", "\xC0\xAF", "2:" + replacement + replacement},
        {"encoded surrogate", "\xED\xA0\x80", "3:" + replacement + replacement + replacement},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "4:" + replacement + replacement + replacement + replacement},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            host_.callStaticString(kHelperClass, "echo", "(Ljava/lang/String;)Ljava/lang/String;", {c.sent}),
            c.echoed)
            << c.label;
    }
    EXPECT_EQ(host_.callStaticString(kHelperClass, "brokenText", kStringResult, {}), "a" + replacement + "b");
    EXPECT_FALSE(exceptionPending());
}

TEST_F(JniJavaHostTest, AMissingClassOrMethodIsASilentNoOp) {
    struct Case {
        const char* label;
        std::string className;
        std::string method;
        std::string signature;
    };
    // The argument sent below is an int, which does not fit the case that asks for a float. No
    // line is logged for it either, so a method that is not found is passed over before its
    // arguments are complained about.
    const Case cases[] = {
        {"missing class", "org/quillmarsh/game/NoSuchHelper", "twice", "(I)I"},
        {"missing method", kHelperClass, "thrice", "(I)I"},
        {"other signature", kHelperClass, "twice", "(F)I"},
        {"malformed signature", kHelperClass, "twice", "(I"},
        {"method of another class", "org/quillmarsh/game/GameActivity", "twice", "(I)I"},
        {"empty names", "", "", "(I)I"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(host_.hasStaticMethod(c.className, c.method, c.signature)) << c.label;
        EXPECT_EQ(host_.callStaticInt(c.className, c.method, c.signature, {5}), 0) << c.label;
        host_.callStaticVoid(c.className, c.method, c.signature, {5});
        // A failed JNI lookup raises an exception in the VM. Left pending, it would spoil the next
        // case.
        EXPECT_FALSE(exceptionPending()) << c.label;
    }
    // The counterpart to the cases above: with the right names and signature the lookup succeeds,
    // so the refusals are due to the names.
    EXPECT_TRUE(host_.hasStaticMethod(kHelperClass, "twice", "(I)I"));
    EXPECT_TRUE(qm::Log::history().empty());
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(JniJavaHostTest, ArgumentsThatDoNotFitTheSignatureAreLoggedAndNotPassed) {
    // An int for a string, no argument at all, a float for an int and an int for a flag: the host
    // converts nothing, not even between number types.
    const struct {
        const char* method;
        const char* signature;
        Args args;
    } cases[] = {
        {"fnAchievementUnlock", "(Ljava/lang/String;)V", {5}},
        {"fnAchievementUnlock", "(Ljava/lang/String;)V", {}},
        {"fnLeaderboardUpdate", "(Ljava/lang/String;I)V", {std::string("board"), 1.5f}},
        {"fnGoogleLogInOutJNI", "(Z)V", {1}},
    };
    for (const auto& c : cases) {
        qm::Log::clearHistory();
        host_.callStaticVoid(kHelperClass, c.method, c.signature, c.args);
        EXPECT_EQ(qm::Log::history().size(), 1u) << c.method;
    }
    // Here the arguments fit, but the signature returns nothing while an int is asked for. The
    // result is 0 and, as the empty record below shows, the method is not run.
    EXPECT_EQ(host_.callStaticInt(kHelperClass, "fnAchievementShow", "()V", {}), 0);
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(JniJavaHostTest, AJavaExceptionIsClearedAndLoggedOnceAndTheCallReturnsTheDefault) {
    // With a country set, the empty result below can only come from the failure.
    host_.callStaticVoid(kHelperClass, "setCountry", "(Ljava/lang/String;)V", {std::string("KR")});
    host_.callStaticVoid(kHelperClass, "failNext", "(Ljava/lang/String;)V", {std::string("fnPhoneCountry")});
    EXPECT_EQ(host_.callStaticString(kHelperClass, "fnPhoneCountry", kStringResult, {}), "");
    EXPECT_FALSE(exceptionPending());
    EXPECT_EQ(qm::Log::history(),
              std::vector<std::string>{"### java host: org/quillmarsh/game/GameHelper.fnPhoneCountry threw "
                                       "java.lang.IllegalStateException: fnPhoneCountry failed ###"});

    host_.callStaticVoid(kHelperClass, "failNext", "(Ljava/lang/String;)V",
                         {std::string("fnAchievementShow")});
    host_.callStaticVoid(kHelperClass, "fnAchievementShow", "()V", {});
    EXPECT_FALSE(exceptionPending());
    EXPECT_EQ(qm::Log::history().size(), 2u);

    // The VM is sound afterwards: the next calls go through.
    EXPECT_EQ(host_.callStaticString(kHelperClass, "fnPhoneCountry", kStringResult, {}), "KR");
    host_.callStaticVoid(kHelperClass, "fnAchievementShow", "()V", {});
    // The two calls that threw are recorded as well, and each failNext is spent on a single call,
    // so both methods appear twice.
    EXPECT_EQ(takeCalls(), "fnPhoneCountry()\nfnAchievementShow()\nfnPhoneCountry()\nfnAchievementShow()");
    host_.callStaticVoid(kHelperClass, "setCountry", "(Ljava/lang/String;)V", {std::string("")});
}

// Local references live until the thread returns to Java, which the game's thread never does: every
// call must release what it made, or JNI checking reports the frame's capacity exceeded.
TEST_F(JniJavaHostTest, CallsReleaseEveryLocalReferenceTheyMake) {
    const std::string four = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
    // JNI promises room for only 16 local references, so even one leaked in each round would pass
    // that long before 100. The warning would be caught in TearDown, where the VM's output must be
    // empty.
    for (int i = 0; i < 100; ++i) {
        host_.callStaticVoid(kHelperClass, "fnNotificationSettingJNI", four,
                             {std::string("t"), std::string("x"), std::to_string(i), std::string("0")});
        host_.callStaticString(kHelperClass, "echo", "(Ljava/lang/String;)Ljava/lang/String;",
                               {std::string("e")});
        // A lookup that fails and a call that throws take their own ways out of the host, and each
        // must release its references too.
        host_.hasStaticMethod(kHelperClass, "missing", "()V");
        host_.callStaticVoid(kHelperClass, "failNext", "(Ljava/lang/String;)V",
                             {std::string("fnAchievementShow")});
        host_.callStaticVoid(kHelperClass, "fnAchievementShow", "()V", {});
    }
    EXPECT_EQ(qm::Log::history().size(), 100u);
    const std::string calls = takeCalls();
    // Each round records two calls, the notification and the achievement, so 200 lines are joined
    // by 199 newlines. The other calls of the round are not recorded.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 199);
}

TEST_F(JniJavaHostTest, AThreadTheVmDoesNotKnowIsAttachedForItsCalls) {
    JavaVM* vm = qm::test::testJavaVm();
    // Both start with the opposite of what is expected, so the checks cannot pass unless the
    // worker has set them.
    jint before = JNI_OK;
    jint during = JNI_ERR;
    std::thread worker([&] {
        void* env = nullptr;
        // GetEnv answers for the thread that asks, so it has to be called on the worker. A JNIEnv
        // belongs to one thread as well, so the host cannot use the test thread's for this call.
        before = vm->GetEnv(&env, JNI_VERSION_1_6);
        host_.callStaticVoid(kHelperClass, "fnAchievementUnlock", "(Ljava/lang/String;)V",
                             {std::string("from a worker")});
        // The worker is still attached after the call has returned.
        during = vm->GetEnv(&env, JNI_VERSION_1_6);
    });
    worker.join();
    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_EQ(during, JNI_OK);
    EXPECT_EQ(takeCalls(), "fnAchievementUnlock(\"from a worker\")");
}

TEST(JniJavaHostWithoutVmTest, EveryCallIsANoOp) {
    // Without a VM there is no environment to call through, so each kind of call must return its
    // default before it touches JNI.
    JniJavaHost host(nullptr);
    EXPECT_EQ(host.env(), nullptr);
    EXPECT_FALSE(host.hasStaticMethod(kHelperClass, "twice", "(I)I"));
    EXPECT_EQ(host.callStaticInt(kHelperClass, "twice", "(I)I", {2}), 0);
    EXPECT_EQ(host.callStaticFloat(kHelperClass, "half", "(F)F", {2.0f}), 0.0f);
    EXPECT_EQ(host.callStaticString(kHelperClass, "echo", "(Ljava/lang/String;)Ljava/lang/String;",
                                    {std::string("x")}),
              "");
}

}  // namespace
