/*
 * Checks the desktop host through its general entry points, which take a class, a method name, a
 * JNI signature and a list of arguments. The fixture gives each test a new host and an empty log
 * with a silent sink, because most checks read back either the logged lines or the state a call
 * left behind, such as the exit request or the scheduled notifications. The country is tested in
 * two steps: locale names go straight to the static parser, then environment variables are set and
 * the same answer is asked for through a call.
 */
#include "engine/host/DesktopJavaHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/base/Log.h"

namespace qm {
namespace {

const std::string kHelper = "org/quillmarsh/Helper";
const std::string kS = "Ljava/lang/String;";

// Builds the parameter part of a signature for n strings in a row: "(" + strings(2) + ")V" is a
// void method that takes two strings. With n = 0 the part is empty.
std::string strings(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += kS;
    }
    return out;
}

// Counts lines, not occurrences: a line that holds the text twice still counts once.
int linesWith(const std::string& text) {
    int n = 0;
    for (const auto& line : Log::history()) {
        n += line.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied, since the pointer from getenv may no longer hold once the variable
    // changes. The name is kept as a pointer only and must outlive the object, as a literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        // A null value removes the variable, which is not the same as setting it to an empty
        // string.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // An empty old_ means the variable was not set before, so it is removed again. Nested scopes
    // for one name unwind in reverse order, each restoring what it found.
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    // A copy would restore the variable a second time, perhaps after its scope has ended.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class DesktopJavaHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the output is silenced; the history still fills and is what the tests read.
        Log::setSink([](std::string_view) {});
        Log::clearHistory();
    }
    void TearDown() override {
        Log::resetSink();
        Log::clearHistory();
    }
    DesktopJavaHost host_;
};

TEST_F(DesktopJavaHostTest, HasEveryHelperMethodTheGameCallsAndNothingElse) {
    const std::pair<const char*, std::string> methods[] = {
        {"KillApp", "()V"},
        {"getAdIdJNI", "()V"},
        {"SendMail", "(" + strings(2) + ")V"},
        {"fnNotificationSettingJNI", "(" + strings(4) + ")V"},
        {"fnNotificationOneHourSetting", "(" + strings(3) + ")V"},
        {"fnNotificationCancelJNI", "(" + strings(1) + ")V"},
        {"fnGoogleLogInOutJNI", "(Z)V"},
        {"fnAchievementShow", "()V"},
        {"fnLeaderboardShow", "()V"},
        {"fnAchievementUnlock", "(" + strings(1) + ")V"},
        {"fnLeaderboardUpdate", "(" + kS + "I)V"},
        {"fnPhoneCountry", "()" + kS},
        {"fnFirebaseLogJNI", "(" + strings(7) + ")V"},
        {"fnSoundLoadJNI", "()V"},
        {"fnSoundPlayJNI", "(" + kS + "F)V"},
    };
    for (const auto& [method, signature] : methods) {
        EXPECT_TRUE(host_.hasStaticMethod(kHelper, method, signature)) << method;
        // No method in the table has this signature, so a lookup that went by name alone would
        // fail here.
        EXPECT_FALSE(host_.hasStaticMethod(kHelper, method, "(I)V")) << method;
        EXPECT_FALSE(host_.hasStaticMethod("", method, signature)) << method;
    }
    EXPECT_FALSE(host_.hasStaticMethod(kHelper, "fnToast", "(" + kS + ")V"));

    // Calls to methods the host does not have give the default of their result type and leave no
    // line in the log.
    host_.callStaticVoid(kHelper, "fnToast", "(" + kS + ")V", {std::string("hi")});
    EXPECT_EQ(host_.callStaticInt(kHelper, "fnMemory", "()I", {}), 0);
    EXPECT_FLOAT_EQ(host_.callStaticFloat(kHelper, "fnDensity", "()F", {}), 0.0f);
    EXPECT_EQ(host_.callStaticString(kHelper, "fnGameName", "()" + kS, {}), "");
    EXPECT_TRUE(Log::history().empty());
}

TEST_F(DesktopJavaHostTest, EachCallLogsOneLineWithWhatItWasAsked) {
    host_.callStaticVoid(kHelper, "fnLeaderboardUpdate", "(" + kS + "I)V", {std::string("board"), 12});
    host_.callStaticVoid(kHelper, "fnSoundPlayJNI", "(" + kS + "F)V", {std::string("pop"), 1.5f});
    host_.callStaticVoid(kHelper, "fnGoogleLogInOutJNI", "(Z)V", {true});
    host_.callStaticVoid(kHelper, "fnFirebaseLogJNI", "(" + strings(7) + ")V",
                         {std::string("Field"), std::string("field"), std::string("3"), std::string("Empty"),
                          std::string("Empty"), std::string("Empty"), std::string("Empty")});
    const std::vector<std::string> expected = {
        "### desktop host: fnLeaderboardUpdate(\"board\", 12) ###",
        "### desktop host: fnSoundPlayJNI(\"pop\", 1.5) ###",
        "### desktop host: fnGoogleLogInOutJNI(true) ###",
        "### desktop host: fnFirebaseLogJNI(\"Field\", \"field\", \"3\", \"Empty\", \"Empty\", \"Empty\", "
        "\"Empty\") ###",
    };
    // The whole history is compared, so an extra line fails the test as much as a wrong one.
    EXPECT_EQ(Log::history(), expected);
}

TEST_F(DesktopJavaHostTest, KillAppOnlyRequestsTheExit) {
    EXPECT_FALSE(host_.exitRequested());
    // Asked the wrong way, nothing runs.
    EXPECT_EQ(host_.callStaticInt(kHelper, "KillApp", "()V", {}), 0);
    host_.callStaticVoid(kHelper, "KillApp", "()V", {std::string("now")});
    EXPECT_FALSE(host_.exitRequested());
    // One line for asking an int of a void method, one for passing an argument to a method that
    // takes none.
    EXPECT_EQ(linesWith("does not fit"), 2);

    host_.callStaticVoid(kHelper, "KillApp", "()V", {});
    EXPECT_TRUE(host_.exitRequested());
    EXPECT_EQ(linesWith("### desktop host: KillApp() ###"), 1);
}

TEST_F(DesktopJavaHostTest, NotificationsAreScheduledByIdAndCancelled) {
    const std::string four = "(" + strings(4) + ")V";
    host_.callStaticVoid(
        kHelper, "fnNotificationSettingJNI", four,
        {std::string("Pets"), std::string("Come back"), std::string("500"), std::string("86400")});
    // The id is the third argument. Using "500" again replaces the first entry, so its text and
    // its time both become those of this call.
    host_.callStaticVoid(
        kHelper, "fnNotificationSettingJNI", four,
        {std::string("Pets"), std::string("Again"), std::string("500"), std::string("172800")});
    // This method takes no time, so the third field of its entry stays empty.
    host_.callStaticVoid(kHelper, "fnNotificationOneHourSetting", "(" + strings(3) + ")V",
                         {std::string("Hour"), std::string("Later"), std::string("499")});
    const std::map<std::string, DesktopJavaHost::Notification> scheduled = {
        {"499", {"Hour", "Later", ""}},
        {"500", {"Pets", "Again", "172800"}},
    };
    EXPECT_EQ(host_.scheduledNotifications(), scheduled);

    host_.callStaticVoid(kHelper, "fnNotificationCancelJNI", "(" + kS + ")V", {std::string("500")});
    // Cancelling an id that was never scheduled changes nothing.
    host_.callStaticVoid(kHelper, "fnNotificationCancelJNI", "(" + kS + ")V", {std::string("12345")});
    ASSERT_EQ(host_.scheduledNotifications().size(), 1u);
    EXPECT_EQ(host_.scheduledNotifications().begin()->first, "499");
}

TEST(DesktopJavaHost, CountryComesFromTheLocaleName) {
    // The country is the two letters after the underscore, ending at a dot or an at sign, in upper
    // case: "pt_br.utf8" gives "BR". Anything else falls back to "US", such as "es_419.UTF-8" with
    // three digits or "zh_" with nothing after the underscore.
    const std::pair<const char*, const char*> cases[] = {
        {"ko_KR.UTF-8", "KR"},
        {"en_GB", "GB"},
        {"pt_br.utf8", "BR"},
        {"sr_RS@latin", "RS"},
        {"de_DE.UTF-8@euro", "DE"},
        {"C", "US"},
        {"POSIX", "US"},
        {"", "US"},
        {"en", "US"},
        {"es_419.UTF-8", "US"},
        {"zh_", "US"},
        {"C.UTF-8", "US"},
    };
    for (const auto& [locale, country] : cases) {
        EXPECT_EQ(DesktopJavaHost::countryOfLocale(locale), country) << locale;
    }
}

TEST_F(DesktopJavaHostTest, PhoneCountryAnswersFromTheProcessLocale) {
    // Both are cleared first, because a value from the machine running the test could win over the
    // LANG set below.
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", nullptr);
    {
        ScopedEnv lang("LANG", nullptr);
        EXPECT_EQ(host_.callStaticString(kHelper, "fnPhoneCountry", "()" + kS, {}), "US");
    }
    ScopedEnv lang("LANG", "ko_KR.UTF-8");
    EXPECT_EQ(host_.callStaticString(kHelper, "fnPhoneCountry", "()" + kS, {}), "KR");
    {
        // LC_ALL wins over LANG, which still says ko_KR here.
        ScopedEnv override("LC_ALL", "es_ES.UTF-8");
        EXPECT_EQ(host_.callStaticString(kHelper, "fnPhoneCountry", "()" + kS, {}), "ES");
    }
    // The answer is part of the line, so the calls that gave "US" and "ES" are not counted.
    EXPECT_EQ(linesWith("### desktop host: fnPhoneCountry() -> \"KR\" ###"), 1);
}

}  // namespace
}  // namespace qm
