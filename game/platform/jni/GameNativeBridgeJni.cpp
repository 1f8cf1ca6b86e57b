/*
 * Connects a Java VM to the native side of the game. Loading the library installs the JNI host,
 * finds the asset root if Java named one, and registers native methods on the classes named in the
 * configuration. After that, each exported callback turns its Java arguments into C++ values on
 * the calling thread and posts a closure, which later calls the matching GameNativeBridge entry
 * point. The asset root has to be set before the configuration is read, because the class names
 * come from it.
 */
#include "game/platform/jni/GameNativeBridgeJni.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/host/HostCallbackQueue.h"
#include "engine/host/JavaHost.h"
#include "engine/host/jni/JniJavaHost.h"
#include "engine/storage/FileUtils.h"
#include "game/platform/GameConfig.h"
#include "game/platform/GameNativeBridge.h"
#include "game/platform/jni/GameActivityJni.h"

namespace {

std::string text(JNIEnv* env, jstring value) {
    return qm::JniJavaHost::fromJavaString(env, value);
}

// The host may call back on any thread: the callback converts its arguments on that thread and
// leaves the effect to the game's next cycle.
void onMainThread(qm::HostCallbackQueue::Effect effect) {
    qm::HostCallbackQueue::shared().post(std::move(effect));
}

// The asset root a Java program may name before it loads the library, so that the deployment
// configuration, and with it the Java class names, can be read at load.
std::string assetRootProperty(JNIEnv* env) {
    // Each failing lookup here leaves a Java exception pending, and most JNI calls are not allowed
    // in that state. It is therefore cleared on every failure path, and the result is then an
    // empty root.
    jclass system = env->FindClass("java/lang/System");
    if (system == nullptr) {
        env->ExceptionClear();
        return {};
    }
    const jmethodID getProperty =
        env->GetStaticMethodID(system, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
    std::string root;
    if (getProperty == nullptr) {
        // The name is declared in the condition, so the call is made only when the string could be
        // created.
        env->ExceptionClear();
    } else if (jstring name = qm::JniJavaHost::toJavaString(env, GameNativeBridgeJni::kAssetRootProperty)) {
        auto* value = static_cast<jstring>(env->CallStaticObjectMethod(system, getProperty, name));
        // A Java method that throws gives no usable result, so the exception is checked before the
        // value is read.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else {
            root = text(env, value);
        }
        // Deleted here on both paths, with or without an exception, as long as there is a
        // reference. The name and class references are released the same way and do not pile up.
        if (value != nullptr) {
            env->DeleteLocalRef(value);
        }
        env->DeleteLocalRef(name);
    }
    env->DeleteLocalRef(system);
    return root;
}

}  // namespace

extern "C" {

// The VM loading the game's library: from here on the game reaches Java through that VM, and the
// host's classes get their native methods.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    // Installed first, so Java calls have a host even when the steps below are skipped.
    qm::JavaHost::install(std::make_unique<qm::JniJavaHost>(vm));
    void* env = nullptr;
    // Without an environment for this thread nothing can be registered, but the version is still
    // returned: the library loads and the exported names remain for binding.
    if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) {
        return JNI_VERSION_1_6;
    }
    auto* jni = static_cast<JNIEnv*>(env);
    // Without the property, the asset root and any configuration already read stay as they are,
    // and registration is still tried.
    if (const std::string root = assetRootProperty(jni); !root.empty()) {
        qm::FileUtils::shared().setAssetRoot(root);
        // Dropped after the root is set, so that registration below reads the class names from the
        // new root and not from an earlier configuration.
        GameConfig::destroyShareGameConfig();
    }
    // The result is not used: a missing class or method is logged but does not keep the library
    // from loading.
    GameNativeBridgeJni::registerNatives(jni);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameHelper_ReciveAdIdJNI(JNIEnv* env, jclass /*type*/,
                                                                         jstring androidVersion,
                                                                         jstring appVersion) {
    // The strings are converted in the capture list, that is, during the native call. The jstring
    // references and env must not be used later from the game's thread, so the closure holds only
    // its own copies.
    onMainThread([android = text(env, androidVersion), app = text(env, appVersion)] {
        GameNativeBridge::fnReciveAdIdJNI(android, app);
    });
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameHelper_fnDisPlaySizeJNI(JNIEnv* /*env*/, jclass /*type*/,
                                                                            jint width, jint height) {
    onMainThread([width = static_cast<int>(width), height = static_cast<int>(height)] {
        GameNativeBridge::fnDisPlaySizeJNI(width, height);
    });
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameHelper_fnAchievementCheckJNI(JNIEnv* env, jclass /*type*/,
                                                                                 jstring achievement) {
    onMainThread([id = text(env, achievement)] { GameNativeBridge::fnAchievementCheckJNI(id); });
}

// The saved flag is dropped, so a failed save and a successful one reach the game as the same
// event.
JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameHelper_fnSaveGameResultJNI(JNIEnv* /*env*/,
                                                                               jclass /*type*/,
                                                                               jboolean /*saved*/) {
    onMainThread([] { GameNativeBridge::fnSaveGameResultJNI(); });
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameHelper_fnCloudLoadFailJNI(JNIEnv* /*env*/,
                                                                              jclass /*type*/) {
    onMainThread([] { GameNativeBridge::fnCloudLoadFailJNI(); });
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameActivity_fnGoogleSignIn(JNIEnv* /*env*/,
                                                                            jclass /*type*/) {
    onMainThread([] { GameNativeBridge::fnGoogleSignIn(); });
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameActivity_fnGoogleSignOut(JNIEnv* /*env*/,
                                                                             jclass /*type*/) {
    onMainThread([] { GameNativeBridge::fnGoogleSignOut(); });
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameSavedGames_fnLoadGameDataJNI(JNIEnv* env, jclass /*type*/,
                                                                                 jstring cloudData) {
    // An optional keeps null apart from an empty string, which a plain std::string could not do;
    // the bridge logs the two cases differently.
    std::optional<std::string> data;
    if (cloudData != nullptr) {
        data = text(env, cloudData);
    }
    // The pointer handed over leads into the string the closure owns. It is valid while the effect
    // runs and must not be kept beyond that.
    onMainThread(
        [data = std::move(data)] { GameNativeBridge::fnLoadGameDataJNI(data ? data->c_str() : nullptr); });
}

}  // extern "C"

namespace {

// One Java class to bind: the configuration key that holds its name and the native methods it
// should receive.
struct NativeSet {
    const char* configKey;
    std::vector<JNINativeMethod> methods;
};

JNINativeMethod native(const char* name, const char* signature, auto function) {
    // JNINativeMethod takes non-const names in older headers; the VM only reads them.
    return {const_cast<char*>(name), const_cast<char*>(signature), reinterpret_cast<void*>(function)};
}

// Binds each method on its own, so a class that lacks one declaration still gets the others.
bool registerOn(JNIEnv* env, const NativeSet& set) {
    const std::string className = GameConfig::getShareGameConfig()->fnGetValue(set.configKey);
    if (className.empty()) {
        qm::log("### jni natives: no %s in the deployment configuration ###", set.configKey);
        return false;
    }
    // FindClass takes the name with slashes, as in "java/lang/System", so the configured value has
    // to be written that way.
    jclass type = env->FindClass(className.c_str());
    if (type == nullptr) {
        env->ExceptionClear();
        qm::log("### jni natives: class %s not found ###", className.c_str());
        return false;
    }
    bool all = true;
    for (const JNINativeMethod& method : set.methods) {
        // Passing one method per call confines a failure to that method; a failed call can leave
        // an exception pending, which has to be cleared before the next one.
        if (env->RegisterNatives(type, &method, 1) != JNI_OK) {
            env->ExceptionClear();
            qm::log("### jni natives: %s declares no native %s %s ###", className.c_str(), method.name,
                    method.signature);
            all = false;
        }
    }
    env->DeleteLocalRef(type);
    return all;
}

}  // namespace

// Registers three sets, for the helper, activity and saved-game classes. A null env is refused
// before any JNI call.
bool GameNativeBridgeJni::registerNatives(JNIEnv* env) {
    if (env == nullptr) {
        return false;
    }
    std::vector<JNINativeMethod> activity = {
        native("fnGoogleSignIn", "()V", &Java_org_quillmarsh_game_GameActivity_fnGoogleSignIn),
        native("fnGoogleSignOut", "()V", &Java_org_quillmarsh_game_GameActivity_fnGoogleSignOut),
    };
    // The activity class takes both the two sign-in callbacks and the ten entry points of
    // GameActivityJni, so they are merged into one set of twelve.
    for (const JNINativeMethod& entry : GameActivityJni::nativeMethods()) {
        activity.push_back(entry);
    }
    const NativeSet sets[] = {
        {"JavaHelperClass",
         {
             native("ReciveAdIdJNI", "(Ljava/lang/String;Ljava/lang/String;)V",
                    &Java_org_quillmarsh_game_GameHelper_ReciveAdIdJNI),
             native("fnDisPlaySizeJNI", "(II)V", &Java_org_quillmarsh_game_GameHelper_fnDisPlaySizeJNI),
             native("fnAchievementCheckJNI", "(Ljava/lang/String;)V",
                    &Java_org_quillmarsh_game_GameHelper_fnAchievementCheckJNI),
             native("fnSaveGameResultJNI", "(Z)V", &Java_org_quillmarsh_game_GameHelper_fnSaveGameResultJNI),
             native("fnCloudLoadFailJNI", "()V", &Java_org_quillmarsh_game_GameHelper_fnCloudLoadFailJNI),
         }},
        {"JavaActivityClass", std::move(activity)},
        {"JavaSaveGameClass",
         {
             native("fnLoadGameDataJNI", "(Ljava/lang/String;)V",
                    &Java_org_quillmarsh_game_GameSavedGames_fnLoadGameDataJNI),
         }},
    };
    bool all = true;
    for (const NativeSet& set : sets) {
        // The call stands to the left of &&, so it runs even after an earlier set has failed. The
        // other way round, a missing helper class would leave the activity and saved-game classes
        // unbound.
        all = registerOn(env, set) && all;
    }
    return all;
}
