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
    // game. False, with a log line, when the game is already running, the asset root holds no pack
    // (empty, missing, or without the pack's folders), or the store cannot keep the player's
    // progress in the data folder (no folder can be made there, it cannot be written, or its name
    // holds U+0000); nothing is then launched and no store is left open.
    static bool fnCreate(const std::string& assetRoot, const std::string& dataFolder);
    // The surface in pixels; before create it sizes the frame the game launches with.
    static void fnSurfaceSize(int width, int height);
    // One frame of dt seconds, as GameFrameLength admits it (at most an hour; none for a dt that
    // is not a number); false when no frame ran (not created, paused, or no length).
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
    // Whether the player's progress is being saved: the store is in a file and its last flush, if
    // any, succeeded. False with no game running.
    static bool fnIsSavingProgress();

    // The entry points as native methods of the activity class.
    static std::vector<JNINativeMethod> nativeMethods();
};
