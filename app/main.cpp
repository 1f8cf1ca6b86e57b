// The quillmarsh executable: the game in a desktop window, or booted headless for a few seconds of
// frames with the engine log printed.
#include <cmath>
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
#include "app/ScriptedEvents.h"
#include "app/StoreNotices.h"
#include "app/script/Script.h"
#include "app/script/ScriptPlayer.h"
#include "app/script/ScriptRecorder.h"
#include "app/script/WindowScriptTarget.h"
#include "app/sim/SimulateCommand.h"
#include "engine/app/Application.h"
#include "engine/app/EngineReset.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/app/sdl/DesktopRunner.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/mixer/MixerAudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/AppDelegate.h"
#include "game/core/GameTeardown.h"
#include "game/platform/GameConfig.h"
#include "game/platform/desktop/DesktopJavaHost.h"
#include "game/platform/desktop/GameDesktopHostCallbacks.h"
#include "game/toolkit/GameLabelMgr.h"

namespace {

constexpr const char* kStoreFileName = "settings.sqlite";

std::filesystem::path dataFolder(const Options& options) {
    return options.data.empty() ? std::filesystem::path(defaultDataFolder())
                                : std::filesystem::path(options.data);
}

// Opens the player's store in the data folder (deleting it first with --fresh). A profile another
// running game has open is refused before anything of it is read or deleted. When the store cannot
// be written the game goes on with what it holds in memory; the player is told once the game shows.
bool openStore(const Options& options) {
    const std::filesystem::path folder = dataFolder(options);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "quillmarsh: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    qm::FileUtils::shared().setWritablePath(folder.string());
    qm::SettingsStore& store = qm::SettingsStore::shared();
    const bool opened =
        store.open((folder / kStoreFileName).string(),
                   options.fresh ? qm::SettingsStore::OpenMode::Fresh : qm::SettingsStore::OpenMode::Keep);
    switch (store.opening()) {
        case qm::SettingsStore::Opening::InUse:
            std::fprintf(
                stderr,
                "quillmarsh: the profile in %s is in use by another running game; close that one first\n",
                folder.c_str());
            return false;
        case qm::SettingsStore::Opening::NotDeleted:
            std::fprintf(stderr, "quillmarsh: --fresh cannot delete the store in %s\n", folder.c_str());
            return false;
        default:
            return opened;
    }
}

// The desktop stands in for the Java host: its files go to the player's data folder and it answers
// through the game's own callbacks.
qm::DesktopJavaHost& installDesktopHost(const Options& options) {
    qm::DesktopJavaHost::Settings settings;
    settings.dataFolder = dataFolder(options).string();
    settings.supportAddress = GameConfig::getShareGameConfig()->fnGetValue("SupportMailAddress");
    settings.appVersion = qm::Application::shared().getVersion();
    return GameDesktopHostCallbacks::fnInstallHost(std::move(settings));
}

// With --clock, the game's wall clock starts there and moves on with the game time (frames), the
// same in the window and headless; without it, headless frames run unpaced, so the clock is fixed at
// the start and moves with the frames too, as the paced window's clock moves with its frames.
void fixClock(const Options& options) {
    qm::Clock::shared().setFixedTime(options.clock ? *options.clock : qm::Clock::shared().now());
    if (!options.clock && !options.headless) {
        qm::Clock::shared().useSystemTime();
    }
}

// Store, host, language and seed: what both ways of running set before the game launches.
bool prepareGame(const Options& options, qm::DesktopJavaHost*& host) {
    if (!openStore(options)) {
        return false;
    }
    host = &installDesktopHost(options);
    qm::Application::shared().setCurrentLanguageCode(options.language);
    if (options.seed) {
        qm::Random::seed(*options.seed);
    }
    return true;
}

int runHeadless(const Options& options) {
    qm::DesktopJavaHost* host = nullptr;
    if (!prepareGame(options, host)) {
        return 1;
    }
    fixClock(options);
    AppDelegate application;
    qm::HeadlessRunner runner(application);
    if (!runner.launch()) {
        std::fprintf(stderr, "quillmarsh: the game did not launch\n");
        return 1;
    }
    StoreNotices notices;
    notices.tellOpening(dataFolder(options).string());
    // Frame by frame, so the exit popup's quit ends the run at once.
    while (!reachedTime(runner.getVirtualTime(), options.seconds) && !host->exitRequested()) {
        runner.step(1);
        notices.update();
        qm::SettingsStore::shared().checkpointIfDue();
    }
    std::printf("quillmarsh: stopped at %.3f s of game time\n", runner.getVirtualTime());
    return 0;
}

// A game refused a profile in use says why in the window it opened, for a few seconds or until the
// player closes it: started from a launcher, the player sees no error output. Nothing of the profile
// is read or shown.
void showProfileInUse(qm::DesktopRunner& runner, Options& options) {
    constexpr double kSeconds = 8.0;
    qm::Application::shared().setCurrentLanguageCode(options.language);
    GameLabelMgr::getShareGameLabelMgr()->fnSetCurrentLanguage(options.language);
    qm::RefPtr<qm::Scene> scene = qm::Scene::create();
    qm::Director::getInstance().runWithScene(scene.get());
    StoreNotices::showInUse(dataFolder(options).string());
    runner.run([&](qm::DesktopRunner& window) {
        takeDueScreenshots(options.screenshots, window.getVirtualTime(), *window.getRenderer());
        return !reachedTime(window.getVirtualTime(), kSeconds);
    });
}

int runWindow(Options& options, const std::optional<Script>& script) {
    fixClock(options);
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
    qm::DesktopJavaHost* host = nullptr;
    if (!prepareGame(options, host)) {
        if (qm::SettingsStore::shared().opening() == qm::SettingsStore::Opening::InUse) {
            showProfileInUse(runner, options);
        }
        return 1;
    }
    // Real sound in the window; without an audio device the engine stays silent.
    qm::AudioEngine::install(std::make_unique<qm::MixerAudioEngine>());
    if (!runner.launch()) {
        std::fprintf(stderr, "quillmarsh: the game did not launch\n");
        return 1;
    }
    StoreNotices notices;
    notices.tellOpening(dataFolder(options).string());
    std::optional<ScriptPlayer> scriptPlayer;
    if (script) {
        scriptPlayer.emplace(*script);
    }
    WindowScriptTarget scriptTarget(runner);
    std::optional<ScriptRecorder> recorder;
    if (!options.record.empty()) {
        recorder.emplace(runner, options.record);
        if (!recorder->isOpen()) {
            std::fprintf(stderr, "quillmarsh: cannot write %s\n", options.record.c_str());
            return 1;
        }
    }
    bool screenshotsOk = true;
    bool scriptOk = true;
    runner.run([&](qm::DesktopRunner& window) {
        const double now = window.getVirtualTime();
        std::string failed;
        if (scriptPlayer && !scriptPlayer->playDue(scriptTime(window), scriptTarget, failed)) {
            std::fprintf(stderr, "quillmarsh: %s: %s\n", options.script.c_str(), failed.c_str());
            scriptOk = false;
            return false;
        }
        sendDueTaps(options.taps, now);
        screenshotsOk = takeDueScreenshots(options.screenshots, now, *window.getRenderer()) && screenshotsOk;
        notices.update();
        // The frame is drawn and the pacer waits for the next one: time for the store's log.
        qm::SettingsStore::shared().checkpointIfDue();
        return !(options.quitAt && reachedTime(now, *options.quitAt)) && !host->exitRequested();
    });
    screenshotsOk = reportMissedScreenshots(options.screenshots) && screenshotsOk;
    // The game's nodes go before the renderer and its context, the sound after the game.
    destroyGameSingletons();
    qm::resetEngine();
    return screenshotsOk && scriptOk ? 0 : 1;
}

// The script of --script, read and checked whole before the window opens or any profile is touched;
// false (after saying why) when it cannot be played in the window.
bool loadScript(Options& options, std::optional<Script>& script) {
    if (options.script.empty()) {
        return true;
    }
    std::string problem;
    script = Script::load(options.script, problem);
    if (script) {
        problem = script->unplayableIn(ScriptMode::Window);
        if (!problem.empty()) {
            problem = options.script + ": " + problem;
            script.reset();
        }
    }
    if (!script) {
        std::fprintf(stderr, "quillmarsh: %s\n", problem.c_str());
        return false;
    }
    if (!options.quitAt) {
        options.quitAt = script->endTime() + 1.0;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "simulate") {
        return simulateCommand(argc - 1, argv + 1);
    }
    // "quillmarsh play ..." is the game itself.
    const int skipped = argc > 1 && std::string_view(argv[1]) == "play" ? 1 : 0;
    Options options;
    bool help = false;
    if (!parseOptions(argc - skipped, argv + skipped, options, help)) {
        printUsage(stderr);
        return 2;
    }
    if (help) {
        printUsage(stdout);
        return 0;
    }

    std::optional<Script> script;
    if (!loadScript(options, script)) {
        return 2;
    }
    // The recording's file too, so that a typo in it costs no profile that --fresh would delete.
    if (std::FILE* recording = options.record.empty() ? nullptr : std::fopen(options.record.c_str(), "a")) {
        std::fclose(recording);
    } else if (!options.record.empty()) {
        std::fprintf(stderr, "quillmarsh: cannot write %s\n", options.record.c_str());
        return 2;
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

    const int status = options.headless ? runHeadless(options) : runWindow(options, script);

    destroyGameSingletons();
    qm::resetEngine();
    return status;
}
