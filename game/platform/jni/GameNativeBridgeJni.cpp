#include "game/platform/jni/GameNativeBridgeJni.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/host/JavaHost.h"
#include "engine/host/jni/JniJavaHost.h"
#include "game/platform/GameConfig.h"
#include "game/platform/GameNativeBridge.h"

namespace {

std::string text(JNIEnv* env, jstring value) {
    return qm::JniJavaHost::fromJavaString(env, value);
}

}  // namespace

extern "C" {

// The VM loading the game's library: from here on the game reaches Java through that VM.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    qm::JavaHost::install(std::make_unique<qm::JniJavaHost>(vm));
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameHelper_ReciveAdIdJNI(JNIEnv* env, jclass /*type*/,
                                                                         jstring androidVersion,
                                                                         jstring appVersion) {
    GameNativeBridge::fnReciveAdIdJNI(text(env, androidVersion), text(env, appVersion));
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameHelper_fnDisPlaySizeJNI(JNIEnv* /*env*/, jclass /*type*/,
                                                                            jint width, jint height) {
    GameNativeBridge::fnDisPlaySizeJNI(static_cast<int>(width), static_cast<int>(height));
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameHelper_fnAchievementCheckJNI(JNIEnv* env, jclass /*type*/,
                                                                                 jstring achievement) {
    GameNativeBridge::fnAchievementCheckJNI(text(env, achievement));
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameHelper_fnSaveGameResultJNI(JNIEnv* /*env*/,
                                                                               jclass /*type*/,
                                                                               jboolean /*saved*/) {
    GameNativeBridge::fnSaveGameResultJNI();
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameHelper_fnCloudLoadFailJNI(JNIEnv* /*env*/,
                                                                              jclass /*type*/) {
    GameNativeBridge::fnCloudLoadFailJNI();
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameActivity_fnGoogleSignIn(JNIEnv* /*env*/,
                                                                            jclass /*type*/) {
    GameNativeBridge::fnGoogleSignIn();
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameActivity_fnGoogleSignOut(JNIEnv* /*env*/,
                                                                             jclass /*type*/) {
    GameNativeBridge::fnGoogleSignOut();
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameSavedGames_fnLoadGameDataJNI(JNIEnv* env, jclass /*type*/,
                                                                                 jstring cloudData) {
    if (cloudData == nullptr) {
        GameNativeBridge::fnLoadGameDataJNI(nullptr);
        return;
    }
    const std::string data = text(env, cloudData);
    GameNativeBridge::fnLoadGameDataJNI(data.c_str());
}

}  // extern "C"

namespace {

struct NativeSet {
    const char* configKey;
    std::vector<JNINativeMethod> methods;
};

void* entry(auto function) {
    return reinterpret_cast<void*>(function);
}

bool registerOn(JNIEnv* env, const NativeSet& set) {
    const std::string className = GameConfig::getShareGameConfig()->fnGetValue(set.configKey);
    if (className.empty()) {
        qm::log("### jni natives: no %s in the deployment configuration ###", set.configKey);
        return false;
    }
    jclass type = env->FindClass(className.c_str());
    if (type == nullptr) {
        env->ExceptionClear();
        qm::log("### jni natives: class %s not found ###", className.c_str());
        return false;
    }
    const jint status = env->RegisterNatives(type, set.methods.data(), static_cast<jint>(set.methods.size()));
    env->DeleteLocalRef(type);
    if (status != JNI_OK) {
        env->ExceptionClear();
        qm::log("### jni natives: %s does not declare every native callback ###", className.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool GameNativeBridgeJni::registerNatives(JNIEnv* env) {
    if (env == nullptr) {
        return false;
    }
    // JNINativeMethod takes non-const names in older headers; the VM only reads them.
    const auto name = [](const char* value) { return const_cast<char*>(value); };
    const NativeSet sets[] = {
        {"JavaHelperClass",
         {
             {name("ReciveAdIdJNI"), name("(Ljava/lang/String;Ljava/lang/String;)V"),
              entry(&Java_org_quillmarsh_game_GameHelper_ReciveAdIdJNI)},
             {name("fnDisPlaySizeJNI"), name("(II)V"),
              entry(&Java_org_quillmarsh_game_GameHelper_fnDisPlaySizeJNI)},
             {name("fnAchievementCheckJNI"), name("(Ljava/lang/String;)V"),
              entry(&Java_org_quillmarsh_game_GameHelper_fnAchievementCheckJNI)},
             {name("fnSaveGameResultJNI"), name("(Z)V"),
              entry(&Java_org_quillmarsh_game_GameHelper_fnSaveGameResultJNI)},
             {name("fnCloudLoadFailJNI"), name("()V"),
              entry(&Java_org_quillmarsh_game_GameHelper_fnCloudLoadFailJNI)},
         }},
        {"JavaActivityClass",
         {
             {name("fnGoogleSignIn"), name("()V"),
              entry(&Java_org_quillmarsh_game_GameActivity_fnGoogleSignIn)},
             {name("fnGoogleSignOut"), name("()V"),
              entry(&Java_org_quillmarsh_game_GameActivity_fnGoogleSignOut)},
         }},
        {"JavaSaveGameClass",
         {
             {name("fnLoadGameDataJNI"), name("(Ljava/lang/String;)V"),
              entry(&Java_org_quillmarsh_game_GameSavedGames_fnLoadGameDataJNI)},
         }},
    };
    bool all = true;
    for (const NativeSet& set : sets) {
        all = registerOn(env, set) && all;
    }
    return all;
}
