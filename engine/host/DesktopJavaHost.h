#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/JavaHost.h"
#include "engine/host/JniSignature.h"

namespace qm {

// The host on a desktop, where no Java runs: native stand-ins for the helper class's static methods
// the game calls, found by name and signature on any class. Each call logs one line with what it was
// asked. The desktop has no Play Games, analytics, mail or pitch sounds, so those only log; sign-in
// is never reported, so the player stays signed out. Other methods are missing.
class DesktopJavaHost : public JavaHost {
public:
    // The screen the desktop reports, in pixels.
    static constexpr int kDisplayWidth = 720;
    static constexpr int kDisplayHeight = 1280;

    struct Notification {
        std::string title;
        std::string text;
        // As the game gave it; "" for the one-hour-later reminder.
        std::string time;
        bool operator==(const Notification&) const = default;
    };

    DesktopJavaHost();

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
    const std::map<std::string, Notification>& scheduledNotifications() const { return notifications_; }

    // The country of a POSIX locale name ("ko_KR.UTF-8" gives "KR"); "US" when it names none.
    static std::string countryOfLocale(std::string_view locale);
    // The country of the process locale (LC_ALL, LC_MESSAGES, then LANG).
    static std::string processCountry();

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

    std::map<std::string, Method> methods_;
    std::map<std::string, Notification> notifications_;
    bool exitRequested_ = false;
};

}  // namespace qm
