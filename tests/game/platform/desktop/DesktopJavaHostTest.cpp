#include "game/platform/desktop/DesktopJavaHost.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/app/EngineReset.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/host/HostCallbackQueue.h"
#include "engine/storage/SettingsStore.h"
#include "tests/engine/host/FakeMailHandler.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileText.h"
#include "tests/support/PlatformSkips.h"
#include "tests/support/TempFolder.h"

namespace qm {
namespace {

using test::fileText;

const std::string kHelper = "org/quillmarsh/Helper";
const std::string kS = "Ljava/lang/String;";

std::string strings(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += kS;
    }
    return out;
}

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
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

constexpr std::int64_t kNow = 1709631000;

class DesktopJavaHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setSink([](std::string_view) {});
        resetEngine();
        Clock::shared().setFixedTime(kNow);
    }
    void TearDown() override {
        resetEngine();
        Log::resetSink();
    }
    void call(DesktopJavaHost& host, const char* method, const std::string& signature,
              const std::vector<JavaArg>& args) {
        host.callStaticVoid(kHelper, method, signature, args);
    }
    DesktopJavaHost::Settings inFolder() const {
        DesktopJavaHost::Settings settings;
        settings.dataFolder = folder_.path();
        return settings;
    }
    std::string filePath(const char* name) const { return folder_.path() + "/" + name; }

    test::TempFolder folder_;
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
        EXPECT_FALSE(host_.hasStaticMethod(kHelper, method, "(I)V")) << method;
        EXPECT_FALSE(host_.hasStaticMethod("", method, signature)) << method;
    }
    EXPECT_FALSE(host_.hasStaticMethod(kHelper, "fnToast", "(" + kS + ")V"));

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
    EXPECT_EQ(Log::history(), expected);
}

TEST_F(DesktopJavaHostTest, KillAppFlushesTheStoreAndRequestsTheExit) {
    SettingsStore& store = SettingsStore::shared();
    ASSERT_TRUE(store.open(filePath("settings.sqlite")));
    store.setIntegerForKey("Level", 7);
    SettingsStore::Changes durable;
    store.setFlushObserver(
        [&durable](SettingsStore::FlushStage stage, const SettingsStore::Changes& changes) {
            if (stage == SettingsStore::FlushStage::Durable) {
                durable.insert(changes.begin(), changes.end());
            }
        });
    EXPECT_FALSE(host_.exitRequested());
    // Asked the wrong way, nothing runs.
    EXPECT_EQ(host_.callStaticInt(kHelper, "KillApp", "()V", {}), 0);
    host_.callStaticVoid(kHelper, "KillApp", "()V", {std::string("now")});
    EXPECT_FALSE(host_.exitRequested());
    EXPECT_EQ(linesWith("does not fit"), 2);

    EXPECT_TRUE(durable.empty());

    host_.callStaticVoid(kHelper, "KillApp", "()V", {});
    EXPECT_TRUE(host_.exitRequested());
    EXPECT_EQ(linesWith("### desktop host: KillApp() ###"), 1);
    const SettingsStore::Changes flushed = {{"Level", SettingsStore::Value(7)}};
    EXPECT_EQ(durable, flushed);
    store.setFlushObserver(nullptr);
    store.close();
}

TEST_F(DesktopJavaHostTest, RemindersAreKeptByIdInTheDataFolderAcrossRuns) {
    using Reminders = std::map<std::string, DesktopReminderBook::Reminder>;
    const std::string four = "(" + strings(4) + ")V";
    {
        DesktopJavaHost host(inFolder());
        call(host, "fnNotificationSettingJNI", four,
             {std::string("Pets"), std::string("Come back"), std::string("500"), std::string("86400")});
        call(host, "fnNotificationSettingJNI", four,
             {std::string("펫"), std::string("Again"), std::string("500"), std::string("172800")});
        call(host, "fnNotificationSettingJNI", four,
             {std::string("Pets"), std::string("Noon"), std::string("3"), std::string("1709640000")});
        call(host, "fnNotificationOneHourSetting", "(" + strings(3) + ")V",
             {std::string("Hour"), std::string("Later"), std::string("499")});
        call(host, "fnNotificationCancelJNI", "(" + kS + ")V", {std::string("3")});
        call(host, "fnNotificationCancelJNI", "(" + kS + ")V", {std::string("12345")});
        const Reminders scheduled = {
            {"499", {"Hour", "Later", std::to_string(kNow + 3600)}},
            {"500", {"펫", "Again", "172800"}},
        };
        EXPECT_EQ(host.scheduledNotifications(), scheduled);
        EXPECT_EQ(linesWith("### desktop host: fnNotificationCancelJNI(\"3\") ###"), 1);
    }
    const nlohmann::json file = nlohmann::json::parse(fileText(filePath(DesktopJavaHost::kRemindersFile)));
    EXPECT_EQ(file["500"]["time"], "172800");
    EXPECT_EQ(file.size(), 2u);

    DesktopJavaHost again(inFolder());
    ASSERT_EQ(again.scheduledNotifications().size(), 2u);
    call(again, "fnNotificationCancelJNI", "(" + kS + ")V", {std::string("499")});
    EXPECT_EQ(DesktopJavaHost(inFolder()).scheduledNotifications().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(filePath(DesktopJavaHost::kRemindersFile) + ".tmp"));
}

TEST_F(DesktopJavaHostTest, AnUnreadableRemindersFileStartsAnEmptyBook) {
    for (const char* text :
         {"{\"3\": {\"title\": ", "[1, 2]", "\x80\xFF", "{\"3\": 4, \"5\": {\"time\": 6}}"}) {
        std::ofstream(filePath(DesktopJavaHost::kRemindersFile), std::ios::trunc) << text;
        DesktopJavaHost host(inFolder());
        for (const auto& [id, reminder] : host.scheduledNotifications()) {
            EXPECT_EQ(reminder, DesktopReminderBook::Reminder{}) << text << " " << id;
        }
        call(host, "fnNotificationCancelJNI", "(" + kS + ")V", {std::string("5")});
        EXPECT_TRUE(host.scheduledNotifications().empty()) << text;
    }
    EXPECT_EQ(linesWith("cannot be read; starting with none"), 3);
}

// A FIFO or a device in place of the host's files: the host starts, neither waiting on them nor
// reading without end, sets them aside and keeps its files anew.
TEST_F(DesktopJavaHostTest, HostFilesThatAreNotRegularFilesAreSetAsideAndStartedAnew) {
    QM_SKIP_WITHOUT_SPECIAL_FILES();
    const std::string reminders = filePath(DesktopJavaHost::kRemindersFile);
    const std::string analytics = filePath(DesktopJavaHost::kAnalyticsFile);
    const std::string aside = ".aside-" + std::to_string(kNow);
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFOs" : "links to /dev/zero");
        for (const std::string& file : {reminders, analytics}) {
            std::filesystem::remove(file + aside);
            std::filesystem::remove(file);
            if (fifo) {
                ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
            } else {
                std::filesystem::create_symlink("/dev/zero", file);
            }
        }
        DesktopJavaHost host(inFolder());
        EXPECT_TRUE(host.scheduledNotifications().empty());
        call(host, "fnNotificationSettingJNI", "(" + strings(4) + ")V",
             {std::string("Pets"), std::string("Come back"), std::string("500"), std::string("86400")});
        call(host, "fnFirebaseLogJNI", "(" + strings(7) + ")V",
             std::vector<JavaArg>(7, std::string("Empty")));
        EXPECT_EQ(nlohmann::json::parse(fileText(reminders))["500"]["time"], "86400");
        EXPECT_EQ(nlohmann::json::parse(fileText(analytics))["event"], "Empty");
        for (const std::string& file : {reminders, analytics}) {
            EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file))) << file;
            const auto kept = std::filesystem::symlink_status(file + aside);
            EXPECT_TRUE(fifo ? std::filesystem::is_fifo(kept) : std::filesystem::is_symlink(kept)) << file;
        }
    }
}

TEST_F(DesktopJavaHostTest, AnalyticsEventsAreAppendedAsJsonLines) {
    const std::string seven = "(" + strings(7) + ")V";
    const auto event = [](const char* name, const char* param, const char* value, const char* extra) {
        return std::vector<JavaArg>{std::string(name),   std::string(param),   std::string(value),
                                    std::string(extra),  std::string("Empty"), std::string("Empty"),
                                    std::string("Empty")};
    };
    {
        DesktopJavaHost host(inFolder());
        call(host, "fnFirebaseLogJNI", seven, event("Field", "field", "3", "Empty"));
        Clock::shared().advance(5);
        call(host, "fnFirebaseLogJNI", seven, event("Waste_bin", "waste_bin", "4_2", "펫\xFF"));
    }
    DesktopJavaHost(inFolder())
        .callStaticVoid(kHelper, "fnFirebaseLogJNI", seven, event("Level", "day_level", "2_1", "Empty"));

    std::istringstream lines(fileText(filePath(DesktopJavaHost::kAnalyticsFile)));
    std::vector<nlohmann::json> events;
    for (std::string line; std::getline(lines, line);) {
        events.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0],
              nlohmann::json::parse(R"({"time":1709631000,"event":"Field","param":"field","value":"3",
                                                   "extra":["Empty","Empty","Empty","Empty"]})"));
    EXPECT_EQ(events[1]["time"], kNow + 5);
    EXPECT_EQ(events[1]["extra"][0], "펫\xEF\xBF\xBD");
    EXPECT_EQ(events[2]["event"], "Level");
}

TEST_F(DesktopJavaHostTest, AnalyticsThatCannotBeWrittenAreDroppedWithALogLine) {
    DesktopJavaHost::Settings settings;
    settings.dataFolder = filePath("missing/folder");
    DesktopJavaHost host(settings);
    call(host, "fnFirebaseLogJNI", "(" + strings(7) + ")V", std::vector<JavaArg>(7, std::string("Empty")));
    EXPECT_EQ(linesWith("### desktop host: cannot write analytics to "), 1);
}

// The game's callbacks as the desktop host reaches them, counted.
struct CallbackRecord {
    int signedIn = 0;
    int signedOut = 0;
    std::vector<std::pair<std::string, std::string>> versions;
};

DesktopJavaHost::Callbacks recording(CallbackRecord& record) {
    DesktopJavaHost::Callbacks callbacks;
    callbacks.signedIn = [&record] { ++record.signedIn; };
    callbacks.signedOut = [&record] { ++record.signedOut; };
    callbacks.versions = [&record](const std::string& system, const std::string& app) {
        record.versions.emplace_back(system, app);
    };
    return callbacks;
}

TEST_F(DesktopJavaHostTest, SignInAndOutAreAnsweredThroughTheQueueAFixedNumberOfFramesLater) {
    CallbackRecord record;
    DesktopJavaHost::Settings settings;
    settings.callbacks = recording(record);
    DesktopJavaHost host(settings);
    call(host, "fnGoogleLogInOutJNI", "(Z)V", {true});
    call(host, "fnGoogleLogInOutJNI", "(Z)V", {false});
    for (int frame = 0; frame < DesktopJavaHost::kAnswerFrames; ++frame) {
        HostCallbackQueue::shared().runDue();
    }
    EXPECT_EQ(record.signedIn + record.signedOut, 0);
    HostCallbackQueue::shared().runDue();
    EXPECT_EQ(record.signedIn, 1);
    EXPECT_EQ(record.signedOut, 1);
    HostCallbackQueue::shared().runDue();
    EXPECT_EQ(HostCallbackQueue::shared().pending(), 0u);

    // Without callbacks (the host the process starts with) nothing is answered.
    call(host_, "fnGoogleLogInOutJNI", "(Z)V", {true});
    EXPECT_EQ(HostCallbackQueue::shared().pending(), 0u);
}

TEST_F(DesktopJavaHostTest, TheSupportMailOpensInTheMailHandlerWithTheEncodedSubject) {
    QM_SKIP_WITHOUT_PROCESSES();
    CallbackRecord record;
    test::FakeMailHandler handler(folder_.path());
    DesktopJavaHost::Settings settings;
    settings.callbacks = recording(record);
    settings.mailHandler = handler.path();
    settings.supportAddress = "help+desk@quillmarsh.example";
    settings.appVersion = "0.1.0";
    DesktopJavaHost host(settings);

    call(host, "getAdIdJNI", "()V", {});
    EXPECT_TRUE(record.versions.empty());
    HostCallbackQueue::shared().runDue();
    ASSERT_EQ(record.versions.size(), 1u);
    EXPECT_EQ(record.versions[0], std::make_pair(DesktopJavaHost::systemVersion(), std::string("0.1.0")));
    EXPECT_FALSE(DesktopJavaHost::systemVersion().empty());

    call(host, "SendMail", "(" + strings(2) + ")V",
         {std::string("[CRM] Quillmarsh v1.0, Android 6.1 Support; $(id) `x` & \"q\" 펫"), std::string(" ")});
    host.mailer().waitForHandlers();
    EXPECT_EQ(
        handler.arguments(),
        "mailto:help%2Bdesk@quillmarsh.example?subject=%5BCRM%5D%20Quillmarsh%20v1.0%2C%20Android%206.1%20"
        "Support%3B%20%24%28id%29%20%60x%60%20%26%20%22q%22%20%ED%8E%AB&body=%20\n");
}

TEST_F(DesktopJavaHostTest, WithoutAMailHandlerTheMailIsOnlyLogged) {
    QM_SKIP_WITHOUT_SPAWN_ERRORS();
    DesktopJavaHost::Settings settings;
    settings.mailHandler = filePath("no-such-handler");
    DesktopJavaHost host(settings);
    call(host, "SendMail", "(" + strings(2) + ")V", {std::string("Subject"), std::string(" ")});
    EXPECT_EQ(linesWith("### desktop host: cannot start "), 1);
    EXPECT_EQ(linesWith("### desktop host: no mail handler for mailto:?subject=Subject&body=%20 ###"), 1);
}

TEST(DesktopMailer, PercentEncodesEveryByteButTheUnreservedOnes) {
    const std::pair<std::string, std::string> cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {" ", "%20"},
        {"a+b=c&d?e#f%g/h:i@j", "a%2Bb%3Dc%26d%3Fe%23f%25g%2Fh%3Ai%40j"},
        {std::string("\0\x7F\x80\xFF", 4), "%00%7F%80%FF"},
        {"", ""},
    };
    for (const auto& [text, encoded] : cases) {
        EXPECT_EQ(DesktopMailer::percentEncoded(text), encoded) << text;
    }
    EXPECT_EQ(DesktopMailer::percentEncoded("a@b c", "@"), "a@b%20c");
}

TEST(DesktopJavaHost, CountryComesFromTheLocaleName) {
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
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv messages("LC_MESSAGES", nullptr);
    {
        ScopedEnv lang("LANG", nullptr);
        EXPECT_EQ(host_.callStaticString(kHelper, "fnPhoneCountry", "()" + kS, {}), "US");
    }
    ScopedEnv lang("LANG", "ko_KR.UTF-8");
    EXPECT_EQ(host_.callStaticString(kHelper, "fnPhoneCountry", "()" + kS, {}), "KR");
    {
        ScopedEnv override("LC_ALL", "es_ES.UTF-8");
        EXPECT_EQ(host_.callStaticString(kHelper, "fnPhoneCountry", "()" + kS, {}), "ES");
    }
    EXPECT_EQ(linesWith("### desktop host: fnPhoneCountry() -> \"KR\" ###"), 1);
}

}  // namespace
}  // namespace qm
