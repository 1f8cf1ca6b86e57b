/*
 * Answers the game's Java calls from a table of handlers that the constructor fills. The four
 * callStatic methods all go through invoke, which looks the method up, checks the arguments, runs
 * the handler and logs the call. Handlers leave their effects in the notification map and the exit
 * flag, which the owner reads through the getters. The country answer is worked out from the
 * locale variables of the environment.
 */
#include "engine/host/DesktopJavaHost.h"

#include <cctype>
#include <cstdlib>

#include "engine/base/Log.h"

namespace qm {
namespace {

constexpr const char* kS = "Ljava/lang/String;";

// Joins JNI type codes into a method signature: sig({kS, "I"}, "V") gives
// "(Ljava/lang/String;I)V".
std::string sig(std::initializer_list<const char*> params, const char* result) {
    std::string out = "(";
    for (const char* p : params) {
        out += p;
    }
    return out + ")" + result;
}

// Does not check the index, and std::get throws when the argument is not a string. Handlers rely
// on invoke calling fitsCall before it runs them.
const std::string& text(const std::vector<JavaArg>& args, std::size_t i) {
    return std::get<std::string>(args[i]);
}

}  // namespace

// Handlers that change state capture this, so they act on the object built here.
DesktopJavaHost::DesktopJavaHost() {
    const auto nothing = [](const std::vector<JavaArg>&) { return std::string(); };
    add("KillApp", "()V", [this](const std::vector<JavaArg>&) {
        // Only raises a flag; the call returns normally to the game.
        exitRequested_ = true;
        return std::string();
    });
    add("fnNotificationSettingJNI", sig({kS, kS, kS, kS}, "V"), [this](const std::vector<JavaArg>& a) {
        // The third argument is the id and the key, so scheduling an id again replaces its earlier
        // notification.
        notifications_[text(a, 2)] = {text(a, 0), text(a, 1), text(a, 3)};
        return std::string();
    });
    add("fnNotificationOneHourSetting", sig({kS, kS, kS}, "V"), [this](const std::vector<JavaArg>& a) {
        // Shares the map with the timed notifications: the same id replaces one of those, and the
        // cancel handler erases either kind.
        notifications_[text(a, 2)] = {text(a, 0), text(a, 1), ""};
        return std::string();
    });
    add("fnNotificationCancelJNI", sig({kS}, "V"), [this](const std::vector<JavaArg>& a) {
        notifications_.erase(text(a, 0));
        return std::string();
    });
    // The only handler here with a string result. It reads the environment on each call, not once
    // at construction.
    add("fnPhoneCountry", sig({}, kS), [](const std::vector<JavaArg>&) { return processCountry(); });
    add("getAdIdJNI", "()V", nothing);
    add("SendMail", sig({kS, kS}, "V"), nothing);
    add("fnGoogleLogInOutJNI", "(Z)V", nothing);
    add("fnAchievementShow", "()V", nothing);
    add("fnLeaderboardShow", "()V", nothing);
    add("fnAchievementUnlock", sig({kS}, "V"), nothing);
    add("fnLeaderboardUpdate", sig({kS, "I"}, "V"), nothing);
    add("fnFirebaseLogJNI", sig({kS, kS, kS, kS, kS, kS, kS}, "V"), nothing);
    add("fnSoundLoadJNI", "()V", nothing);
    add("fnSoundPlayJNI", sig({kS, "F"}, "V"), nothing);
}

void DesktopJavaHost::add(const std::string& method, const std::string& signature, Handler run) {
    // The table is keyed by name alone, so a method has one signature; adding the name again
    // replaces the earlier entry instead of overloading it.
    methods_[method] = {signature, std::move(run)};
}

const DesktopJavaHost::Method* DesktopJavaHost::find(const std::string& className, const std::string& method,
                                                     const std::string& signature) const {
    const auto it = methods_.find(method);
    // The class name only has to be non-empty. The signature must match character for character,
    // return type included.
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
    // A call that fails either check runs no handler and writes no log line here; the caller gets
    // the same "" as from a void method.
    if (!m || !JniSignature::fitsCall(className, method, signature, args, result)) {
        return "";
    }
    std::string answer = m->run(args);
    // The answer is shown only for string calls, quoted by describeJavaArgs, as in: -> "KR".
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

// "ko_KR.UTF-8" is cut at the dot to "ko_KR", and the part after the underscore gives "KR".
// "sr_RS@latin" gives "RS" in the same way, while "C" has no underscore and gives "US".
std::string DesktopJavaHost::countryOfLocale(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t underscore = locale.find('_');
    if (underscore == std::string_view::npos) {
        return "US";
    }
    const std::string_view region = locale.substr(underscore + 1);
    // Exactly two letters are accepted, so "es_419" falls back to "US". The casts are needed
    // because isalpha is undefined for negative char values.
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
        // An empty variable counts as unset. The first non-empty one decides, even when it names
        // no country: LC_ALL=C gives "US" without a look at LANG.
        if (value && *value) {
            return countryOfLocale(value);
        }
    }
    return "US";
}

}  // namespace qm
