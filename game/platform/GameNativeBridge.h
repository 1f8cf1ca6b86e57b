#pragma once

#include <string>

// The native side of the Java host: each operation calls one static method of the host's helper
// class through qm::JavaHost, and the static entry points below are what the host calls back. They
// run on the main thread: a host calling back on another thread posts them to qm::HostCallbackQueue,
// which the game's cycle runs. A method the host does not have makes its operation a silent no-op. The Java
// class names come from the deployment configuration.
class GameNativeBridge {
public:
    static GameNativeBridge* getShareGameNativeBridge();
    static void destroyShareGameNativeBridge();

    GameNativeBridge() = default;
    GameNativeBridge(const GameNativeBridge&) = delete;
    GameNativeBridge& operator=(const GameNativeBridge&) = delete;
    virtual ~GameNativeBridge() = default;

    virtual void fnKillApp();
    // The host answers through fnReciveAdIdJNI, which sends the support mail.
    virtual void fnEmailSupportJNI();
    // Nothing is sent when any of the four strings is empty.
    virtual void fnLocalNotificationSettingJNI(const std::string& title, const std::string& text,
                                               const std::string& id, const std::string& time);
    // The one-hour-later reminder under id "499", titled and worded by texts 656 and 661.
    virtual void fnLocalNitificationOneHourLateSettingJNI();
    virtual void fnLocalNotificationCancelJNI(const std::string& id);
    // Skips the next time-away update of the root first: the sign-in screen sends the game to the
    // background.
    virtual void fnGoogleLoginOut(bool signIn);
    virtual void fnAchievementShow();
    virtual void fnLeaderBoardShow();
    virtual void fnAchievementUnLock(const std::string& id);
    virtual void fnLeaderBoardUpdate(const std::string& id, int score);
    // The device's country code; "" when the host cannot tell.
    virtual std::string fnCurrentCountry();
    // One analytics event. Dropped when name, param or value is null; each of the last four that is
    // null is sent as "Empty".
    virtual void FirebaseAnalytics_SendLog(const char* name, const char* param, const char* value,
                                           const char* a4 = nullptr, const char* a5 = nullptr,
                                           const char* a6 = nullptr, const char* a7 = nullptr);
    virtual void fnPitchSoundLoad();
    virtual void fnPitchPlay(const std::string& file, float pitch);

    // Entry points called by the host, on the main thread.
    // Sends the support mail whose subject names both versions.
    static void fnReciveAdIdJNI(const std::string& androidVersion, const std::string& appVersion);
    static void fnDisPlaySizeJNI(int width, int height);
    static void fnGoogleSignIn();
    static void fnGoogleSignOut();
    static void fnAchievementCheckJNI(const std::string& achievement);
    // Cloud data is only reported, never applied; null and empty data are told apart in the log.
    static void fnLoadGameDataJNI(const char* cloudData);
    static void fnSaveGameResultJNI();
    static void fnCloudLoadFailJNI();
};
