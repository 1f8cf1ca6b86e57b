/*
 * Runs one headless game for a Java activity. The exported JNI functions convert their arguments
 * and call the matching GameActivityJni method, which works on the single RunningGame held by
 * game(). fnCreate checks the folders and opens the store before it makes that game; frames,
 * touches, the back key, pause and resume do nothing while the pointer is null, and fnDestroy
 * clears it so that another create may follow. The surface size is kept apart from the game and
 * outlives it. Nothing here is locked, so all calls must come from one thread.
 */
#include "game/platform/jni/GameActivityJni.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/app/EngineReset.h"
#include "engine/app/GLView.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/host/jni/JniJavaHost.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/AppDelegate.h"
#include "game/core/GameTeardown.h"
#include "game/platform/GameConfig.h"
#include "game/platform/GameFrameLength.h"

namespace {

constexpr const char* kStoreFileName = "settings.sqlite";
// What the game reads from its asset root: tables, texts, fonts, pictures and sounds.
constexpr const char* kPackFolders[] = {"data", "language", "fonts", "img", "sound"};

// The runner is built from the application, so the application must be declared first; it is then
// also destroyed last. Each create makes a new set, so no frame length state passes from one game
// to the next.
struct RunningGame {
    AppDelegate application;
    qm::HeadlessRunner runner{application};
    GameFrameLength frameLength;
};

// Null until fnCreate makes a game and again after fnDestroy; this pointer is the sole mark of a
// running game.
std::unique_ptr<RunningGame>& game() {
    static std::unique_ptr<RunningGame> running;
    return running;
}

// Starts at 720 x 1280 and then holds the last size accepted, so a game created later launches
// with it.
qm::Size& surface() {
    static qm::Size size{720.0f, 1280.0f};
    return size;
}

// The activity measures from the top left of the surface; convertToGL turns the point into the
// engine's coordinates before it is dispatched.
void touch(qm::TouchPhase phase, int id, float x, float y) {
    if (!game()) {
        return;
    }
    qm::Director& director = qm::Director::getInstance();
    director.getEventDispatcher().dispatchTouch(phase, id, director.convertToGL({x, y}));
}

std::string text(JNIEnv* env, jstring value) {
    return qm::JniJavaHost::fromJavaString(env, value);
}

// A Java string may hold U+0000, which no path can: the file system would see only the text
// before it.
bool holdsNul(const std::string& name) {
    return name.find('\0') != std::string::npos;
}

// Every folder in kPackFolders must be there. An empty root is refused first, since the folders
// would otherwise be looked for in the working directory. With the error code, a folder that
// cannot be examined counts as missing and nothing is thrown.
bool holdsPack(const std::string& root) {
    return !root.empty() && !holdsNul(root) && std::ranges::all_of(kPackFolders, [&root](const char* folder) {
        std::error_code error;
        return std::filesystem::is_directory(std::filesystem::path(root) / folder, error);
    });
}

}  // namespace

// The check for a running game comes first, so that a second create cannot disturb the store that
// game is using. Each later failure undoes what was begun: a store that will not do is closed, and
// a failed launch goes through fnDestroy. A data folder made on the way stays.
bool GameActivityJni::fnCreate(const std::string& assetRoot, const std::string& dataFolder) {
    if (game()) {
        qm::log("### activity: the game is already running ###");
        return false;
    }
    if (!holdsPack(assetRoot)) {
        qm::log("### activity: no asset pack in %s ###", assetRoot.c_str());
        return false;
    }
    if (holdsNul(dataFolder)) {
        qm::log("### activity: the data folder's name holds U+0000 ###");
        return false;
    }
    std::error_code error;
    // A folder that already exists is no error, but create_directories returns false for it, so
    // the error code is tested and not the result. An empty name skips this step and is refused
    // below with the same log line.
    if (!dataFolder.empty()) {
        std::filesystem::create_directories(dataFolder, error);
    }
    if (dataFolder.empty() || error) {
        qm::log("### activity: no data folder %s ###", dataFolder.c_str());
        return false;
    }
    qm::SettingsStore& store = qm::SettingsStore::shared();
    // Opening is not enough: a store that opens but is not saving progress is refused too, before
    // any game exists.
    if (!store.open((std::filesystem::path(dataFolder) / kStoreFileName).string()) ||
        !store.isSavingProgress()) {
        qm::log("### activity: progress cannot be saved in %s ###", dataFolder.c_str());
        store.close();
        return false;
    }
    // Both paths are set before the launch, so that the game finds them in place from its first
    // read.
    qm::FileUtils::shared().setAssetRoot(assetRoot);
    qm::FileUtils::shared().setWritablePath(dataFolder);
    // The configuration is read again from this asset root.
    GameConfig::destroyShareGameConfig();
    // Passed on here because fnSurfaceSize reaches a view only while a game is running.
    qm::Director::getInstance().setFrameSize(surface());
    // Set before the launch, because fnDestroy returns at once when game() is null and could not
    // clean up after a failed launch.
    game() = std::make_unique<RunningGame>();
    if (!game()->runner.launch()) {
        qm::log("### activity: the game did not launch ###");
        fnDestroy();
        return false;
    }
    return true;
}

// A width or height of zero or less is logged and the earlier size kept.
void GameActivityJni::fnSurfaceSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        qm::log("### activity: surface %d x %d ignored ###", width, height);
        return;
    }
    surface() = qm::Size(static_cast<float>(width), static_cast<float>(height));
    // With no game or no view yet, the size just waits in surface() for the next create.
    if (qm::GLView* view = qm::GLView::current(); game() && view != nullptr) {
        view->setFrameSize(surface());
    }
}

bool GameActivityJni::fnFrame(float dt) {
    if (!game()) {
        return false;
    }
    const float length = game()->frameLength.admit(dt);
    // The length is tested first, so the runner is not stepped when no time was admitted. The
    // runner is asked for one frame and reports how many it ran; a count other than 1 gives false.
    return length > 0.0f && game()->runner.step(1, length) == 1;
}

void GameActivityJni::fnTouchBegan(int id, float x, float y) {
    touch(qm::TouchPhase::BEGAN, id, x, y);
}

void GameActivityJni::fnTouchMoved(int id, float x, float y) {
    touch(qm::TouchPhase::MOVED, id, x, y);
}

void GameActivityJni::fnTouchEnded(int id, float x, float y) {
    touch(qm::TouchPhase::ENDED, id, x, y);
}

void GameActivityJni::fnBackKey() {
    if (!game()) {
        return;
    }
    qm::EventDispatcher& dispatcher = qm::Director::getInstance().getEventDispatcher();
    // The activity reports the back key as one event, so the press and the release are sent
    // together and the key is not left down.
    dispatcher.dispatchKey(qm::KeyCode::KEY_BACK, true);
    dispatcher.dispatchKey(qm::KeyCode::KEY_BACK, false);
}

void GameActivityJni::fnPause() {
    if (game()) {
        game()->runner.enterBackground();
    }
}

void GameActivityJni::fnResume() {
    if (game()) {
        game()->runner.enterForeground();
    }
}

// The order matters: the game's singletons go first, then the engine is reset, and the application
// and runner are freed last, so they still exist during both steps. A second call finds no game
// and returns.
void GameActivityJni::fnDestroy() {
    if (!game()) {
        return;
    }
    destroyGameSingletons();
    // The process keeps its Java host and the asset root its library was loaded with.
    qm::resetEngine(qm::EngineKeep::Process);
    game().reset();
}

bool GameActivityJni::fnIsRunning() {
    return game() != nullptr;
}

// Asks the store without looking at game(): the answer is false with no game because the store is
// closed then.
bool GameActivityJni::fnIsSavingProgress() {
    return qm::SettingsStore::shared().isSavingProgress();
}

extern "C" {

// The function's name spells out the Java package, class and method, by which the VM can find it
// in the library; renaming any of them in Java means renaming it here. The jclass parameter shows
// that the Java method is static. The functions below follow the same pattern.
JNIEXPORT jboolean JNICALL Java_org_quillmarsh_game_GameActivity_nativeCreate(JNIEnv* env, jclass /*type*/,
                                                                              jstring assetRoot,
                                                                              jstring dataFolder) {
    return GameActivityJni::fnCreate(text(env, assetRoot), text(env, dataFolder)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameActivity_nativeSurfaceSize(JNIEnv* /*env*/,
                                                                               jclass /*type*/, jint width,
                                                                               jint height) {
    GameActivityJni::fnSurfaceSize(static_cast<int>(width), static_cast<int>(height));
}

JNIEXPORT jboolean JNICALL Java_org_quillmarsh_game_GameActivity_nativeFrame(JNIEnv* /*env*/, jclass /*type*/,
                                                                             jfloat dt) {
    return GameActivityJni::fnFrame(static_cast<float>(dt)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameActivity_nativeTouchBegan(JNIEnv* /*env*/,
                                                                              jclass /*type*/, jint id,
                                                                              jfloat x, jfloat y) {
    GameActivityJni::fnTouchBegan(static_cast<int>(id), static_cast<float>(x), static_cast<float>(y));
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameActivity_nativeTouchMoved(JNIEnv* /*env*/,
                                                                              jclass /*type*/, jint id,
                                                                              jfloat x, jfloat y) {
    GameActivityJni::fnTouchMoved(static_cast<int>(id), static_cast<float>(x), static_cast<float>(y));
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameActivity_nativeTouchEnded(JNIEnv* /*env*/,
                                                                              jclass /*type*/, jint id,
                                                                              jfloat x, jfloat y) {
    GameActivityJni::fnTouchEnded(static_cast<int>(id), static_cast<float>(x), static_cast<float>(y));
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameActivity_nativeBackKey(JNIEnv* /*env*/, jclass /*type*/) {
    GameActivityJni::fnBackKey();
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameActivity_nativePause(JNIEnv* /*env*/, jclass /*type*/) {
    GameActivityJni::fnPause();
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameActivity_nativeResume(JNIEnv* /*env*/, jclass /*type*/) {
    GameActivityJni::fnResume();
}

JNIEXPORT void JNICALL Java_org_quillmarsh_game_GameActivity_nativeDestroy(JNIEnv* /*env*/, jclass /*type*/) {
    GameActivityJni::fnDestroy();
}

JNIEXPORT jboolean JNICALL Java_org_quillmarsh_game_GameActivity_nativeIsSavingProgress(JNIEnv* /*env*/,
                                                                                        jclass /*type*/) {
    return GameActivityJni::fnIsSavingProgress() ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"

// Builds the table that JNI's RegisterNatives takes. A new entry point needs a line here as well
// as its exported function.
std::vector<JNINativeMethod> GameActivityJni::nativeMethods() {
    // JNINativeMethod takes non-const names in older headers; the VM only reads them.
    const auto method = [](const char* name, const char* signature, auto function) {
        // The names and signatures passed in are string literals, so the pointers stay valid after
        // the table is returned.
        return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(signature),
                               reinterpret_cast<void*>(function)};
    };
    // Each signature must match the function's parameters after the environment and class:
    // "(IFF)V" is an int and two floats returning nothing, and "(F)Z" a float returning a boolean.
    // The cast to void* hides a mismatch from the compiler.
    return {
        method("nativeCreate", "(Ljava/lang/String;Ljava/lang/String;)Z",
               &Java_org_quillmarsh_game_GameActivity_nativeCreate),
        method("nativeSurfaceSize", "(II)V", &Java_org_quillmarsh_game_GameActivity_nativeSurfaceSize),
        method("nativeFrame", "(F)Z", &Java_org_quillmarsh_game_GameActivity_nativeFrame),
        method("nativeTouchBegan", "(IFF)V", &Java_org_quillmarsh_game_GameActivity_nativeTouchBegan),
        method("nativeTouchMoved", "(IFF)V", &Java_org_quillmarsh_game_GameActivity_nativeTouchMoved),
        method("nativeTouchEnded", "(IFF)V", &Java_org_quillmarsh_game_GameActivity_nativeTouchEnded),
        method("nativeBackKey", "()V", &Java_org_quillmarsh_game_GameActivity_nativeBackKey),
        method("nativePause", "()V", &Java_org_quillmarsh_game_GameActivity_nativePause),
        method("nativeResume", "()V", &Java_org_quillmarsh_game_GameActivity_nativeResume),
        method("nativeDestroy", "()V", &Java_org_quillmarsh_game_GameActivity_nativeDestroy),
        method("nativeIsSavingProgress", "()Z",
               &Java_org_quillmarsh_game_GameActivity_nativeIsSavingProgress),
    };
}
