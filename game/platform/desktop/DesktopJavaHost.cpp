/*
 * Stands in for the Java helper class on a desktop. The constructor fills a table of handlers
 * keyed by method name, and the typed call functions all go through one path that looks the method
 * up, checks the call, runs the handler and logs it. Handlers work on local files, the mailer and
 * the settings store. Results the game expects later are not delivered inside the call but posted
 * to the host callback queue, which runs them afterwards.
 */
#include "game/platform/desktop/DesktopJavaHost.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/host/HostCallbackQueue.h"
#include "engine/storage/SettingsStore.h"

namespace qm {
namespace {

constexpr const char* kS = "Ljava/lang/String;";

// Joins the parameter types into a JNI signature: two strings and "V" give
// "(Ljava/lang/String;Ljava/lang/String;)V".
std::string sig(std::initializer_list<const char*> params, const char* result) {
    std::string out = "(";
    for (const char* p : params) {
        out += p;
    }
    return out + ")" + result;
}

// std::get throws when the argument is not a string and the index is unchecked, so handlers rely
// on the checks made before they run.
const std::string& text(const std::vector<JavaArg>& args, std::size_t i) {
    return std::get<std::string>(args[i]);
}

constexpr std::int64_t kOneHour = 3600;

// An empty folder must stay an empty path: joining it would yield a bare file name, and the file
// would land in the working directory.
std::string inFolder(const std::string& folder, const char* file) {
    return folder.empty() ? std::string() : (std::filesystem::path(folder) / file).string();
}

}  // namespace

DesktopJavaHost::DesktopJavaHost() : DesktopJavaHost(Settings{}) {}

// The parameter has been moved from, so the other members read settings_. This needs settings_ to
// be declared before them, since members are initialised in declaration order.
DesktopJavaHost::DesktopJavaHost(Settings settings)
    : settings_(std::move(settings)),
      analytics_(inFolder(settings_.dataFolder, kAnalyticsFile)),
      reminders_(inFolder(settings_.dataFolder, kRemindersFile)),
      mailer_(settings_.mailHandler, settings_.supportAddress) {
    const auto nothing = [](const std::vector<JavaArg>&) { return std::string(); };
    add("KillApp", "()V", [this](const std::vector<JavaArg>&) {
        // Flushing comes first, so that code acting on the exit flag finds the flush already done.
        SettingsStore::shared().flush();
        exitRequested_ = true;
        return std::string();
    });
    add("fnNotificationSettingJNI", sig({kS, kS, kS, kS}, "V"), [this](const std::vector<JavaArg>& a) {
        // The id is the third argument and becomes the key; title, text and time form the entry.
        reminders_.schedule(text(a, 2), {text(a, 0), text(a, 1), text(a, 3)});
        return std::string();
    });
    add("fnNotificationOneHourSetting", sig({kS, kS, kS}, "V"), [this](const std::vector<JavaArg>& a) {
        // This method receives no time, so the due time is worked out here in seconds: a clock at
        // 1709631000 gives "1709634600".
        reminders_.schedule(text(a, 2),
                            {text(a, 0), text(a, 1), std::to_string(Clock::shared().now() + kOneHour)});
        return std::string();
    });
    add("fnNotificationCancelJNI", sig({kS}, "V"), [this](const std::vector<JavaArg>& a) {
        reminders_.cancel(text(a, 0));
        return std::string();
    });
    add("fnPhoneCountry", sig({}, kS), [](const std::vector<JavaArg>&) { return processCountry(); });
    add("getAdIdJNI", "()V", [this](const std::vector<JavaArg>&) {
        // The callback and version are captured by copy because the lambda runs later, from the
        // queue. The lambda itself is never empty, so the check for a missing callback has to sit
        // inside it.
        answer(
            [versions = settings_.callbacks.versions, app = settings_.appVersion] {
                if (versions) {
                    versions(systemVersion(), app);
                }
            },
            0);
        return std::string();
    });
    add("SendMail", sig({kS, kS}, "V"), [this](const std::vector<JavaArg>& a) {
        mailer_.open(text(a, 0), text(a, 1));
        return std::string();
    });
    add("fnGoogleLogInOutJNI", "(Z)V", [this](const std::vector<JavaArg>& a) {
        answer(std::get<bool>(a[0]) ? settings_.callbacks.signedIn : settings_.callbacks.signedOut,
               settings_.answerFrames);
        return std::string();
    });
    // Methods with nothing to do here are still registered, so that lookups find them and calls to
    // them are logged.
    add("fnAchievementShow", "()V", nothing);
    add("fnLeaderboardShow", "()V", nothing);
    add("fnAchievementUnlock", sig({kS}, "V"), nothing);
    add("fnLeaderboardUpdate", sig({kS, "I"}, "V"), nothing);
    add("fnFirebaseLogJNI", sig({kS, kS, kS, kS, kS, kS, kS}, "V"), [this](const std::vector<JavaArg>& a) {
        std::vector<std::string> fields;
        for (std::size_t i = 0; i < a.size(); ++i) {
            fields.push_back(text(a, i));
        }
        analytics_.append(Clock::shared().now(), fields);
        return std::string();
    });
    add("fnSoundLoadJNI", "()V", nothing);
    add("fnSoundPlayJNI", sig({kS, "F"}, "V"), nothing);
}

// An unset callback is dropped here, so the queue never receives an empty function.
void DesktopJavaHost::answer(std::function<void()> callback, int framesLater) {
    if (callback) {
        HostCallbackQueue::shared().post(std::move(callback), framesLater);
    }
}

// The table is keyed by name alone: adding a name again replaces the earlier entry, so overloads
// cannot coexist.
void DesktopJavaHost::add(const std::string& method, const std::string& signature, Handler run) {
    methods_[method] = {signature, std::move(run)};
}

// Any non-empty class name matches; only the method name and its exact signature tell entries
// apart.
const DesktopJavaHost::Method* DesktopJavaHost::find(const std::string& className, const std::string& method,
                                                     const std::string& signature) const {
    const auto it = methods_.find(method);
    if (className.empty() || it == methods_.end() || it->second.signature != signature) {
        return nullptr;
    }
    return &it->second;
}

bool DesktopJavaHost::hasStaticMethod(const std::string& className, const std::string& method,
                                      const std::string& signature) {
    return find(className, method, signature) != nullptr;
}

std::string DesktopJavaHost::invoke(const std::string& className, const std::string& method,
                                    const std::string& signature, const std::vector<JavaArg>& args,
                                    JavaType result) {
    const Method* m = find(className, method, signature);
    // Handlers index and unpack their arguments without checks, so this test must stay ahead of
    // the run. A refused call returns "", the same as a handler with no answer, and writes no log
    // line here.
    if (!m || !JniSignature::fitsCall(className, method, signature, args, result)) {
        return "";
    }
    std::string answer = m->run(args);
    const std::string shown = result == JavaType::String ? " -> " + describeJavaArgs({answer}) : "";
    log("### desktop host: %s(%s)%s ###", method.c_str(), describeJavaArgs(args).c_str(), shown.c_str());
    return answer;
}

void DesktopJavaHost::callStaticVoid(const std::string& className, const std::string& method,
                                     const std::string& signature, const std::vector<JavaArg>& args) {
    invoke(className, method, signature, args, JavaType::Void);
}

int DesktopJavaHost::callStaticInt(const std::string& className, const std::string& method,
                                   const std::string& signature, const std::vector<JavaArg>& args) {
    // No stand-in returns an int; the call is checked and logged like any other.
    invoke(className, method, signature, args, JavaType::Int);
    return 0;
}

float DesktopJavaHost::callStaticFloat(const std::string& className, const std::string& method,
                                       const std::string& signature, const std::vector<JavaArg>& args) {
    invoke(className, method, signature, args, JavaType::Float);
    return 0.0f;
}

std::string DesktopJavaHost::callStaticString(const std::string& className, const std::string& method,
                                              const std::string& signature,
                                              const std::vector<JavaArg>& args) {
    return invoke(className, method, signature, args, JavaType::String);
}

std::string DesktopJavaHost::countryOfLocale(std::string_view locale) {
    // Cuts off the encoding and modifier: "de_at.UTF-8@euro" becomes "de_at", which ends as "AT".
    // With neither present, find_first_of gives npos and the whole string stays.
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t underscore = locale.find('_');
    if (underscore == std::string_view::npos) {
        return "US";
    }
    const std::string_view region = locale.substr(underscore + 1);
    // Only two-letter regions pass, so "es_419" falls back to "US". The casts matter because
    // isalpha is undefined for negative char values.
    if (region.size() != 2 || !std::isalpha(static_cast<unsigned char>(region[0])) ||
        !std::isalpha(static_cast<unsigned char>(region[1]))) {
        return "US";
    }
    std::string out(region);
    for (char& c : out) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string DesktopJavaHost::processCountry() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is set and not empty decides, even when it names no country:
        // LC_ALL=C gives "US" although LANG is de_DE.
        if (value && *value) {
            return countryOfLocale(value);
        }
    }
    return "US";
}

std::string DesktopJavaHost::systemVersion() {
    utsname system{};
    // The kernel's release string serves as the system version, or "" when uname fails.
    return uname(&system) == 0 ? std::string(system.release) : std::string();
}

}  // namespace qm
