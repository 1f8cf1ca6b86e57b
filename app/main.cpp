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

#include "app/AssetPack.h"
#include "app/Options.h"
#include "app/ScreenNotice.h"
#include "app/ScriptedEvents.h"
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

// Opens the player's store in the data folder. When the store cannot be written, the game goes on
// with what it holds in memory and the player is told here, once.
bool openStore(const Options& options, std::string& unsavedNotice) {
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
            const std::string file = store.string() + suffix;
            if (!std::filesystem::remove(file, error) && error) {
                std::fprintf(stderr, "quillmarsh: --fresh cannot delete %s: %s\n", file.c_str(),
                             error.message().c_str());
                return false;
            }
        }
    }
    qm::FileUtils::shared().setWritablePath(folder.string());
    if (!qm::SettingsStore::shared().open(store.string())) {
        return false;
    }
    if (qm::SettingsStore::shared().path() != store.string()) {
        std::fprintf(stderr, "quillmarsh: progress will not be saved: the store in %s cannot be written\n",
                     folder.c_str());
        unsavedNotice = "Progress will not be saved: " + folder.string() + " cannot be written.";
    }
    return true;
}

// Store, language and seed: what both ways of running set before the game launches.
bool prepareGame(const Options& options, std::string& unsavedNotice) {
    if (!openStore(options, unsavedNotice)) {
        return false;
    }
    qm::Application::shared().setCurrentLanguageCode(options.language);
    if (options.seed) {
        qm::Random::seed(*options.seed);
    }
    return true;
}

int runHeadless(const Options& options) {
    std::string unsavedNotice;
    if (!prepareGame(options, unsavedNotice)) {
        return 1;
    }
    AppDelegate application;
    qm::HeadlessRunner runner(application);
    if (!runner.launch()) {
        std::fprintf(stderr, "quillmarsh: the game did not launch\n");
        return 1;
    }
    runner.runFor(options.seconds);
    std::printf("quillmarsh: stopped at %.3f s of game time\n", runner.getVirtualTime());
    return 0;
}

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
            std::fprintf(stderr,
                         "quillmarsh: %s; run it in a desktop session, without one under xvfb-run -a, or "
                         "with --headless\n",
                         error.c_str());
        } else {
            std::fprintf(stderr, "quillmarsh: %s\n", error.c_str());
        }
        return 1;
    }
    std::string unsavedNotice;
    if (!prepareGame(options, unsavedNotice)) {
        return 1;
    }
    // Real sound in the window; without an audio device the engine stays silent.
    qm::AudioEngine::install(std::make_unique<qm::MixerAudioEngine>());
    if (!runner.launch()) {
        std::fprintf(stderr, "quillmarsh: the game did not launch\n");
        return 1;
    }
    if (!unsavedNotice.empty()) {
        showScreenNotice(unsavedNotice);
    }
    bool screenshotsOk = true;
    runner.run([&](qm::DesktopRunner& window) {
        const double now = window.getVirtualTime();
        sendDueTaps(options.taps, now);
        screenshotsOk = takeDueScreenshots(options.screenshots, now, *window.getRenderer()) && screenshotsOk;
        return !(options.quitAt && now + kScriptTimeSlack >= *options.quitAt);
    });
    screenshotsOk = reportMissedScreenshots(options.screenshots) && screenshotsOk;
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
    if (const auto missing = missingPackFolders(options.assets); !missing.empty()) {
        std::fprintf(stderr, "%s\n", missingPackMessage(options.assets, missing).c_str());
        return 1;
    }
    qm::FileUtils::shared().setAssetRoot(options.assets);

    const int status = options.headless ? runHeadless(options) : runWindow(options);

    GameBase::destroyShareGameBase();
    GameConfig::destroyShareGameConfig();
    qm::Director::getInstance().reset();
    qm::SettingsStore::shared().close();
    return status;
}
