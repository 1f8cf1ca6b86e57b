#pragma once

#include <jni.h>

// The native methods the Java host calls back, exported under their JNI names for the host's classes
// (org.quillmarsh.game.GameHelper, GameActivity and GameSavedGames), so a VM binds them by name. A
// callback may come on any thread: it only converts its arguments and posts its effect to
// qm::HostCallbackQueue, which the game's cycle runs on the main thread.
//
// JNI_OnLoad, run when a VM loads the game's library, installs the JNI host over that VM as the
// process's Java host and binds the callbacks and the activity's entry points (GameActivityJni) to
// the classes the deployment configuration names. The configuration is among the assets: a Java
// program names the asset root with the system property kAssetRootProperty before it loads the
// library; without it only the binding by JNI name is left.
class GameNativeBridgeJni {
public:
    static constexpr const char* kAssetRootProperty = "quillmarsh.assets";

    // Binds the callbacks to the helper, activity and saved-game classes of the deployment
    // configuration, one method at a time. False, with each failure logged and no exception left
    // pending, when a class or a native method declaration is missing; the others are bound.
    static bool registerNatives(JNIEnv* env);
};
