// The quillmarsh executable: the game in a desktop window, or booted headless for a few seconds of
// frames with the engine log printed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/Options.h"
#include "engine/app/Application.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/app/sdl/DesktopRunner.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/mixer/MixerAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/AppDelegate.h"
#include "game/core/GameBase.h"
#include "game/platform/GameConfig.h"

namespace {

constexpr const char* kStoreFileName = "settings.sqlite";

bool openStore(const Options& options) {
    const std::filesystem::path folder = options.data.empty() ? defaultDataFolder() : options.data;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "quillmarsh: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    const std::filesystem::path store = folder / kStoreFileName;
    if (options.fresh) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(store.string() + suffix, error);
        }
    }
    qm::FileUtils::shared().setWritablePath(folder.string());
    return qm::SettingsStore::shared().open(store.string());
}

// Store, language and seed: what both ways of running set before the game launches.
bool prepareGame(const Options& options) {
    if (!openStore(options)) {
        return false;
    }
    qm::Application::shared().setCurrentLanguageCode(options.language);
    if (options.seed) {
        qm::Random::seed(*options.seed);
    }
    return true;
}

int runHeadless(const Options& options) {
    if (!prepareGame(options)) {
        return 1;
    }
    AppDelegate application;
    qm::HeadlessRunner runner(application);
    if (!runner.launch()) {
        std::fprintf(stderr, "quillmarsh: the game did not launch\n");
        return 1;
    }
    runner.runFor(options.seconds);
    return 0;
}

// Frame times are compared with a little slack, so "2" means the frame that ends at 2 s.
constexpr double kTimeSlack = 1e-6;

int runWindow(Options& options) {
    AppDelegate application;
    qm::DesktopWindowSettings settings;
    settings.title = GameConfig::getShareGameConfig()->fnGetValue("ProductName");
    if (settings.title.empty()) {
        settings.title = "Quillmarsh";
    }
    settings.width = options.width;
    settings.height = options.height;
    qm::DesktopRunner runner(application, settings);
    std::string error;
    bool noDisplay = false;
    // The window opens before the profile is touched: without a display, --fresh deletes nothing.
    if (!runner.open(error, noDisplay)) {
        if (noDisplay) {
            std::fprintf(stderr, "quillmarsh: %s; run under a desktop session or with --headless\n",
                         error.c_str());
        } else {
            std::fprintf(stderr, "quillmarsh: %s\n", error.c_str());
        }
        return 1;
    }
    if (!prepareGame(options)) {
        return 1;
    }
    // Real sound in the window; without an audio device the engine stays silent.
    qm::AudioEngine::install(std::make_unique<qm::MixerAudioEngine>());
    if (!runner.launch()) {
        std::fprintf(stderr, "quillmarsh: the game did not launch\n");
        return 1;
    }
    bool screenshotsOk = true;
    runner.run([&](qm::DesktopRunner& window) {
        const double now = window.getVirtualTime();
        for (Screenshot& shot : options.screenshots) {
            if (!shot.taken && now + kTimeSlack >= shot.time) {
                shot.taken = true;
                if (window.getRenderer()->saveScreenshot(shot.file)) {
                    std::printf("quillmarsh: screenshot at %.3f s: %s\n", now, shot.file.c_str());
                } else {
                    std::fprintf(stderr, "quillmarsh: cannot write the screenshot %s\n", shot.file.c_str());
                    screenshotsOk = false;
                }
            }
        }
        return !(options.quitAt && now + kTimeSlack >= *options.quitAt);
    });
    for (const Screenshot& shot : options.screenshots) {
        if (!shot.taken) {
            std::fprintf(stderr, "quillmarsh: the window closed before the screenshot at %.3f s\n",
                         shot.time);
            screenshotsOk = false;
        }
    }
    // The game's nodes go before the renderer and its context, the sound after the game.
    GameBase::destroyShareGameBase();
    qm::Director::getInstance().reset();
    qm::AudioEngine::shared().end();
    qm::AudioEngine::install(nullptr);
    return screenshotsOk ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    bool help = false;
    if (!parseOptions(argc, argv, options, help)) {
        printUsage(stderr);
        return 2;
    }
    if (help) {
        printUsage(stdout);
        return 0;
    }

    qm::Log::setSink([](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    });
    qm::FileUtils::shared().setAssetRoot(options.assets);
    // In the window, --seconds closes it after that much game time.
    if (!options.headless && options.secondsGiven && !options.quitAt) {
        options.quitAt = options.seconds;
    }

    const int status = options.headless ? runHeadless(options) : runWindow(options);

    GameBase::destroyShareGameBase();
    GameConfig::destroyShareGameConfig();
    qm::Director::getInstance().reset();
    qm::SettingsStore::shared().close();
    return status;
}
