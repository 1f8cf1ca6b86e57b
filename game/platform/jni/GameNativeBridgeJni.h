#pragma once

#include <jni.h>

// The native methods the Java host calls back, exported under their JNI names for the host's classes
// (org.quillmarsh.game.GameHelper, GameActivity and GameSavedGames) so a VM that loads the game's
// library binds them by name. Where the game is linked into the process that runs the VM (or the
// deployment names other classes), GameNativeBridgeJni::registerNatives binds the same functions to
// the classes the deployment configuration names. JNI_OnLoad, run when a VM loads the library,
// installs the JNI host over that VM as the process's Java host.
class GameNativeBridgeJni {
public:
    // Binds the callbacks to the helper, activity and saved-game classes of the deployment
    // configuration. False, with the failure logged and no exception left pending, when a class or
    // a native method declaration is missing.
    static bool registerNatives(JNIEnv* env);
};
