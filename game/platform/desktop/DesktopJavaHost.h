#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/JavaHost.h"
#include "engine/host/JniSignature.h"
#include "game/platform/desktop/DesktopAnalyticsLog.h"
#include "game/platform/desktop/DesktopMailer.h"
#include "game/platform/desktop/DesktopReminderBook.h"

namespace qm {

// The host on a desktop, where no Java runs: native stand-ins for the helper class's static methods
// the game calls, found by name and signature on any class. Each call logs one line with what it was
// asked. In the player's data folder it appends analytics events to "analytics.jsonl" and keeps the
// scheduled reminders in "reminders.json". There is no Play Games: a sign-in or sign-out is answered
// as done, and the achievements and leaderboard screens are only logged. The support mail opens in
// the desktop's mail handler. KillApp flushes the settings store and asks the runner to end.
//
// The host answers through the game's callbacks (Callbacks), always through HostCallbackQueue, as a
// Java host calling back from its own thread would: the support mail's versions on the next frame,
// sign-in and sign-out answerFrames later.
class DesktopJavaHost : public JavaHost {
public:
    // The screen the desktop reports, in pixels.
    static constexpr int kDisplayWidth = 720;
    static constexpr int kDisplayHeight = 1280;
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";
    static constexpr const char* kRemindersFile = "reminders.json";
    static constexpr int kAnswerFrames = 30;

    // The game's native callbacks, as the Java host would call them.
    struct Callbacks {
        std::function<void()> signedIn;
        std::function<void()> signedOut;
        // The system's version, then the application's.
        std::function<void(const std::string&, const std::string&)> versions;
    };

    struct Settings {
        // "" keeps analytics and reminders in memory only.
        std::string dataFolder;
        std::string mailHandler = "xdg-open";
        std::string supportAddress;
        std::string appVersion;
        int answerFrames = kAnswerFrames;
        Callbacks callbacks;
    };

    DesktopJavaHost();
    explicit DesktopJavaHost(Settings settings);

    bool hasStaticMethod(const std::string& className, const std::string& method,
                         const std::string& signature) override;
    void callStaticVoid(const std::string& className, const std::string& method, const std::string& signature,
                        const std::vector<JavaArg>& args) override;
    int callStaticInt(const std::string& className, const std::string& method, const std::string& signature,
                      const std::vector<JavaArg>& args) override;
    float callStaticFloat(const std::string& className, const std::string& method,
                          const std::string& signature, const std::vector<JavaArg>& args) override;
    std::string callStaticString(const std::string& className, const std::string& method,
                                 const std::string& signature, const std::vector<JavaArg>& args) override;

    // The game asked to end the application; the desktop runner ends it.
    bool exitRequested() const { return exitRequested_; }
    // Local notifications scheduled and not cancelled, by id.
    const std::map<std::string, DesktopReminderBook::Reminder>& scheduledNotifications() const {
        return reminders_.reminders();
    }
    DesktopMailer& mailer() { return mailer_; }

    // The country of a POSIX locale name ("ko_KR.UTF-8" gives "KR"); "US" when it names none.
    static std::string countryOfLocale(std::string_view locale);
    // The country of the process locale (LC_ALL, LC_MESSAGES, then LANG).
    static std::string processCountry();
    // The kernel's release, the desktop's answer for the system version.
    static std::string systemVersion();

private:
    // Answers a call; string methods return their answer, the others "".
    using Handler = std::function<std::string(const std::vector<JavaArg>&)>;
    struct Method {
        std::string signature;
        Handler run;
    };

    const Method* find(const std::string& className, const std::string& method,
                       const std::string& signature) const;
    std::string invoke(const std::string& className, const std::string& method, const std::string& signature,
                       const std::vector<JavaArg>& args, JavaType result);
    void add(const std::string& method, const std::string& signature, Handler run);
    // Runs the game's callback on the main thread, framesLater frames from now.
    void answer(std::function<void()> callback, int framesLater);

    Settings settings_;
    std::map<std::string, Method> methods_;
    DesktopAnalyticsLog analytics_;
    DesktopReminderBook reminders_;
    DesktopMailer mailer_;
    bool exitRequested_ = false;
};

}  // namespace qm
