/*
 * Carries calls between the game and the Java host in both directions. Outgoing operations check
 * their arguments, then go through callHelper, which looks up the helper class name and makes a
 * static call with a JVM signature and an argument list. Incoming entry points are static and need
 * no bridge object; they update shared game state, write to the log or, for the version report,
 * make a further outgoing call. The support mail uses both directions: a request goes out, the
 * host answers with two version strings, and the answer triggers the call that sends the mail.
 */
#include "game/platform/GameNativeBridge.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/host/JavaHost.h"
#include "game/core/GameBase.h"
#include "game/platform/GameConfig.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"

namespace {

// JVM method descriptors: parameter types stand between the parentheses and V means no result.
// Java looks a method up by name and exact descriptor, so each must match both the Java
// declaration and the number and order of arguments passed with it.
constexpr const char* kSignatureVoid = "()V";
constexpr const char* kSignatureString = "(Ljava/lang/String;)V";
constexpr const char* kSignatureTwoStrings = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kSignatureThreeStrings = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kSignatureFourStrings =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
// The adjacent literals join into one descriptor, so the split inside "Ljava/lang/String;" has no
// effect.
constexpr const char* kSignatureSevenStrings =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/"
    "lang/String;Ljava/lang/String;)V";

constexpr int kOneHourTitleText = 656;
constexpr int kOneHourBodyText = 661;
constexpr const char* kOneHourNotificationId = "499";
constexpr int kSignInViewPass = 2;
constexpr int kPopupRefreshFrames = 5;
// The subject had a 2048-byte buffer, terminating zero included.
constexpr std::size_t kMailSubjectLimit = 2047;

// Holds the one shared bridge. The pointer is empty until first use and again after destruction,
// which is how the getter knows that it has to build one.
std::unique_ptr<GameNativeBridge>& instance() {
    static std::unique_ptr<GameNativeBridge> shared;
    return shared;
}

// Looked up for every call instead of being kept, so a configuration that is dropped and read
// again takes effect with the next call.
std::string helperClass() {
    return GameConfig::getShareGameConfig()->fnGetValue("JavaHelperClass");
}

void callHelper(const char* method, const char* signature, const std::vector<qm::JavaArg>& args = {}) {
    qm::JavaHost::shared().callStaticVoid(helperClass(), method, signature, args);
}

// Cut at a character boundary so the host always gets well-formed UTF-8.
std::string cutToLimit(std::string text, std::size_t limit) {
    // A text of exactly limit bytes passes unchanged; the limit counts bytes, not characters.
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = limit;
    // UTF-8 continuation bytes have the form 10xxxxxx. While the first byte to be dropped is one,
    // the cut would split a character, so it moves back to that character's lead byte. With limit
    // 4 and "abc" followed by a two-byte character, text[4] is a continuation byte, end becomes 3
    // and "abc" remains.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) {
        --end;
    }
    text.resize(end);
    return text;
}

// Shared by both sign-in callbacks: signing out also sets the popup update count, not just signing
// in.
void signedIn(bool on) {
    GameUserData::getShareGameUserData()->setGoogleLogin(on);
    GameBase::getShareGameBase()->setGooglePopupUpdate(kPopupRefreshFrames);
}

}  // namespace

GameNativeBridge* GameNativeBridge::getShareGameNativeBridge() {
    if (!instance()) {
        instance() = std::make_unique<GameNativeBridge>();
    }
    return instance().get();
}

// Pointers obtained earlier from the getter dangle after this; the next getter call builds a new
// bridge.
void GameNativeBridge::destroyShareGameNativeBridge() {
    instance().reset();
}

void GameNativeBridge::fnKillApp() {
    callHelper("KillApp", kSignatureVoid);
}

// Only starts the exchange. No mail goes out until the host answers with the versions.
void GameNativeBridge::fnEmailSupportJNI() {
    callHelper("getAdIdJNI", kSignatureVoid);
}

void GameNativeBridge::fnLocalNotificationSettingJNI(const std::string& title, const std::string& text,
                                                     const std::string& id, const std::string& time) {
    if (title.empty() || text.empty() || id.empty() || time.empty()) {
        return;
    }
    callHelper("fnNotificationSettingJNI", kSignatureFourStrings, {title, text, id, time});
}

void GameNativeBridge::fnLocalNitificationOneHourLateSettingJNI() {
    GameData* data = GameData::getShareGameData();
    // The order is title, body, id, the same as the first three arguments of the general
    // notification call; no time is passed here.
    callHelper("fnNotificationOneHourSetting", kSignatureThreeStrings,
               {data->fnFindLanguageByIndex(kOneHourTitleText), data->fnFindLanguageByIndex(kOneHourBodyText),
                std::string(kOneHourNotificationId)});
}

void GameNativeBridge::fnLocalNotificationCancelJNI(const std::string& id) {
    if (id.empty()) {
        return;
    }
    callHelper("fnNotificationCancelJNI", kSignatureString, {id});
}

void GameNativeBridge::fnGoogleLoginOut(bool signIn) {
    // Set before the host call, so the pass is already in place if the sign-in screen takes over
    // at once. It is set for signing out as well.
    GameBase::getShareGameBase()->setADSViewPass(kSignInViewPass);
    callHelper("fnGoogleLogInOutJNI", "(Z)V", {signIn});
}

void GameNativeBridge::fnAchievementShow() {
    callHelper("fnAchievementShow", kSignatureVoid);
}

void GameNativeBridge::fnLeaderBoardShow() {
    callHelper("fnLeaderboardShow", kSignatureVoid);
}

void GameNativeBridge::fnAchievementUnLock(const std::string& id) {
    if (id.empty()) {
        return;
    }
    callHelper("fnAchievementUnlock", kSignatureString, {id});
}

void GameNativeBridge::fnLeaderBoardUpdate(const std::string& id, int score) {
    if (id.empty()) {
        return;
    }
    callHelper("fnLeaderboardUpdate", "(Ljava/lang/String;I)V", {id, score});
}

std::string GameNativeBridge::fnCurrentCountry() {
    return qm::JavaHost::shared().callStaticString(helperClass(), "fnPhoneCountry", "()Ljava/lang/String;",
                                                   {});
}

// The Java method takes exactly seven strings, so unused trailing parameters still have to be
// filled. A call with "stage", "id" and "3" sends those three followed by "Empty" four times.
void GameNativeBridge::FirebaseAnalytics_SendLog(const char* name, const char* param, const char* value,
                                                 const char* a4, const char* a5, const char* a6,
                                                 const char* a7) {
    if (name == nullptr || param == nullptr || value == nullptr) {
        return;
    }
    // Only null is replaced; an empty string is sent as it is.
    const auto orEmpty = [](const char* text) { return std::string(text != nullptr ? text : "Empty"); };
    callHelper("fnFirebaseLogJNI", kSignatureSevenStrings,
               {std::string(name), std::string(param), std::string(value), orEmpty(a4), orEmpty(a5),
                orEmpty(a6), orEmpty(a7)});
}

void GameNativeBridge::fnPitchSoundLoad() {
    callHelper("fnSoundLoadJNI", kSignatureVoid);
}

void GameNativeBridge::fnPitchPlay(const std::string& file, float pitch) {
    if (file.empty()) {
        return;
    }
    callHelper("fnSoundPlayJNI", "(Ljava/lang/String;F)V", {file, pitch});
}

void GameNativeBridge::fnReciveAdIdJNI(const std::string& androidVersion, const std::string& appVersion) {
    // The subject names the app version first, the reverse of the parameter order. With
    // androidVersion "13" and appVersion "1.4" it ends in "v1.4, Android 13 Support". The cut
    // comes after formatting, so long version strings count towards the limit too.
    const std::string subject = cutToLimit(
        qm::format("[CRM] Quillmarsh v%s, Android %s Support", appVersion.c_str(), androidVersion.c_str()),
        kMailSubjectLimit);
    // The second string is a single space, not an empty one.
    callHelper("SendMail", kSignatureTwoStrings, {subject, std::string(" ")});
}

void GameNativeBridge::fnDisPlaySizeJNI(int width, int height) {
    qm::log("### DPI Phone Size x = %d y = %d in ###", width, height);
    GameMath::getShareGameMath()->setPhoneSize(
        qm::Size(static_cast<float>(width), static_cast<float>(height)));
}

void GameNativeBridge::fnGoogleSignIn() {
    signedIn(true);
}

void GameNativeBridge::fnGoogleSignOut() {
    signedIn(false);
}

void GameNativeBridge::fnAchievementCheckJNI(const std::string& /*achievement*/) {
    // The host reports which achievement it checked; the game keeps its own counts.
}

void GameNativeBridge::fnLoadGameDataJNI(const char* cloudData) {
    // Called for its side effect: it creates the shared bridge if there is none yet.
    getShareGameNativeBridge();
    qm::log("### fnCloudLoadFinish start ###");
    // The null test has to come first, because the next branch reads the first character. Data
    // that is neither null nor empty leaves just the start line in the log.
    if (cloudData == nullptr) {
        qm::log("### fnCloudLoadFinish czCloudData null ###");
    } else if (*cloudData == '\0') {
        qm::log("### fnCloudLoadFinish czCloudData len 0 ###");
    }
}

void GameNativeBridge::fnSaveGameResultJNI() {
    // The host only reports that a cloud save finished; the game does not save to the cloud.
}

void GameNativeBridge::fnCloudLoadFailJNI() {
    qm::log("### java -> c++ fnCloudLoadFailJNI ###");
}
