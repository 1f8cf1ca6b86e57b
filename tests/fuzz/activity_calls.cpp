// The activity's entry points as the Java side calls them, in any order and with any numbers: frame
// lengths (not a number, infinite, hours long), touches anywhere, surface sizes, the back key, pause
// and resume, and the host's callbacks with their strings, posted to the main-thread queue as the
// JNI callbacks post them. The Java side only records what the game calls. The real game is created
// in a data folder of its own, left on the title or taken past it as the first byte says, and
// destroyed at the end of each input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/host/HostCallbackQueue.h"
#include "engine/host/JavaHost.h"
#include "engine/host/RecordingJavaHost.h"
#include "engine/storage/SettingsStore.h"
#include "game/board/GamePlayMerge.h"
#include "game/core/GameBase.h"
#include "game/platform/GameNativeBridge.h"
#include "game/platform/jni/GameActivityJni.h"
#include "tests/fuzz/FuzzQuietLog.h"
#include "tests/fuzz/FuzzRequire.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// 2024-03-05 09:30:00 UTC, as the test harness starts its games.
constexpr std::int64_t kFuzzTime = 1709631000;
constexpr int kBootFrames = 5;
constexpr int kTitleFrameLimit = 600;
// Calls one input may make at the most, so that an input stays a few seconds of frames at worst.
constexpr int kMostCalls = 64;

// Reads the input front to back; past its end every value is zero.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint32_t word() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value = value << 8 | byte();
        }
        return value;
    }
    int integer() { return static_cast<int>(word()); }
    float real() {
        const std::uint32_t bits = word();
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    std::string text() {
        const std::size_t length = byte();
        std::string out;
        while (out.size() < length && !done()) {
            out.push_back(static_cast<char>(byte()));
        }
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void post(qm::HostCallbackQueue::Effect effect) {
    qm::HostCallbackQueue::shared().post(std::move(effect));
}

void hostCallback(Reader& in) {
    switch (in.byte() % 8) {
        case 0:
            post([android = in.text(), app = in.text()] { GameNativeBridge::fnReciveAdIdJNI(android, app); });
            break;
        case 1:
            post([width = in.integer(), height = in.integer()] {
                GameNativeBridge::fnDisPlaySizeJNI(width, height);
            });
            break;
        case 2:
            post([id = in.text()] { GameNativeBridge::fnAchievementCheckJNI(id); });
            break;
        case 3:
            post([data = in.text(), isNull = in.byte() % 2 == 0] {
                GameNativeBridge::fnLoadGameDataJNI(isNull ? nullptr : data.c_str());
            });
            break;
        case 4:
            post([] { GameNativeBridge::fnGoogleSignIn(); });
            break;
        case 5:
            post([] { GameNativeBridge::fnGoogleSignOut(); });
            break;
        case 6:
            post([] { GameNativeBridge::fnSaveGameResultJNI(); });
            break;
        default:
            post([] { GameNativeBridge::fnCloudLoadFailJNI(); });
            break;
    }
}

void call(Reader& in) {
    switch (in.byte() % 10) {
        case 0:
            GameActivityJni::fnFrame(in.real());
            break;
        case 1:
            for (int frames = in.byte(); frames > 0; --frames) {
                GameActivityJni::fnFrame(kFrame);
            }
            break;
        case 2:
            GameActivityJni::fnTouchBegan(in.integer(), in.real(), in.real());
            break;
        case 3:
            GameActivityJni::fnTouchMoved(in.integer(), in.real(), in.real());
            break;
        case 4:
            GameActivityJni::fnTouchEnded(in.integer(), in.real(), in.real());
            break;
        case 5:
            GameActivityJni::fnBackKey();
            break;
        case 6:
            GameActivityJni::fnPause();
            break;
        case 7:
            GameActivityJni::fnResume();
            break;
        case 8:
            GameActivityJni::fnSurfaceSize(in.integer(), in.integer());
            break;
        default:
            hostCallback(in);
            break;
    }
}

void leaveTitle() {
    GamePlayMerge* board = GameBase::getShareGameBase()->getGamePlayMerge();
    if (board == nullptr) {
        return;
    }
    board->fnTitleFadeOut();
    for (int i = 0; i < kTitleFrameLimit && board->fnTitleExist(); ++i) {
        GameActivityJni::fnFrame(kFrame);
    }
}

// A returning player's store, made anew for every input.
void freshPlayer(const std::string& folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    qm::SettingsStore store;
    qm::fuzz::require(store.open(folder + "/settings.sqlite"));
    store.setIntegerForKey("Tutorial", 10000);
    store.flush();
    store.close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const qm::test::TempFolder folder;
    qm::fuzz::quietLog();
    qm::Clock::shared().setTimeZone("UTC");
    qm::Clock::shared().setFixedTime(kFuzzTime);
    qm::Random::seed(1);
    // The Java side only records what it is asked: the desktop's host would open mails.
    qm::JavaHost::install(std::make_unique<qm::RecordingJavaHost>());
    const std::string player = folder.path() + "/player";
    freshPlayer(player);
    Reader in(data, size);
    const bool play = in.byte() % 2 == 0;
    GameActivityJni::fnSurfaceSize(720, 1280);
    qm::fuzz::require(GameActivityJni::fnCreate(QM_ASSET_DIR, player));
    for (int frame = 0; frame < kBootFrames; ++frame) {
        GameActivityJni::fnFrame(kFrame);
    }
    if (play) {
        leaveTitle();
    }
    for (int calls = 0; calls < kMostCalls && !in.done(); ++calls) {
        call(in);
    }
    GameActivityJni::fnResume();
    qm::fuzz::require(GameActivityJni::fnFrame(kFrame));
    GameActivityJni::fnDestroy();
    qm::fuzz::require(!GameActivityJni::fnIsRunning());
    return 0;
}
