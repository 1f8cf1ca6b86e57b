#pragma once

#include <jni.h>

#include <string>
#include <vector>

// What an activity needs of the native game: create it over an asset root and a data folder, size
// its surface, step one frame at a time, pass touches and the back key, pause, resume and destroy.
// The game runs headless, exactly as the headless runner runs it: frames of the dt the activity
// gives, nothing drawn. Every entry point runs on the activity's one game thread; called before
// create or after destroy, it does nothing.
class GameActivityJni {
public:
    // Opens the store "settings.sqlite" in the data folder (made when missing) and launches the
    // game; false, with a log line, when the game is already running or no store can be made.
    static bool fnCreate(const std::string& assetRoot, const std::string& dataFolder);
    // The surface in pixels; before create it sizes the frame the game launches with.
    static void fnSurfaceSize(int width, int height);
    // One frame of dt seconds; false when no frame ran (not created, or paused).
    static bool fnFrame(float dt);
    // Touches at surface pixels, origin top left, as an activity receives them.
    static void fnTouchBegan(int id, float x, float y);
    static void fnTouchMoved(int id, float x, float y);
    static void fnTouchEnded(int id, float x, float y);
    static void fnBackKey();
    static void fnPause();
    static void fnResume();
    // Ends the game and closes the store, flushing it.
    static void fnDestroy();
    static bool fnIsRunning();

    // The entry points as native methods of the activity class.
    static std::vector<JNINativeMethod> nativeMethods();
};
