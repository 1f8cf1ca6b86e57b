// The game in a web page: the canvas, WebGL 2, the browser's sound and the player's profile in
// IndexedDB. The page passes the options of its address as the command line (app/web/shell.html).
#include <emscripten/emscripten.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "app/Options.h"
#include "app/ScreenNotice.h"
#include "app/ScriptedEvents.h"
#include "app/web/PageState.h"
#include "engine/app/Application.h"
#include "engine/app/web/WebRunner.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/openal/OpenALAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "engine/storage/web/BrowserProfileFolder.h"
#include "game/core/AppDelegate.h"
#include "game/platform/desktop/GameDesktopHostCallbacks.h"

namespace {

constexpr const char* kAssetRoot = "/assets";
constexpr const char* kStoreFileName = "settings.sqlite";
constexpr double kSaveIntervalSeconds = 3.0;

// Shows a sentence over the page where the canvas would be.
EM_JS(void, qm_show_page_message, (const char* text), {
    if (Module["qmShowMessage"]) {
        Module["qmShowMessage"](UTF8ToString(text));
    }
});

constexpr const char* kNotKeptNotice =
    "Progress will not be kept: this browser does not let the page store data.";

struct Game {
    Options options;
    AppDelegate application;
    qm::WebRunner runner{application, "#canvas"};
    bool screenshotsOk = true;
    bool notKeptShown = false;
    std::string state;
};

// Lives as long as the page: the program's main returns while the page goes on running it.
Game& game() {
    static Game instance;
    return instance;
}

// Said once, at the start or when a save first fails.
void tellProgressIsNotKept() {
    Game& g = game();
    if (!g.notKeptShown) {
        g.notKeptShown = true;
        std::fprintf(stderr,
                     "quillmarsh: progress will not be kept: this browser gives the page no storage\n");
        showScreenNotice(kNotKeptNotice);
    }
}

// Opens the player's store in the profile folder; false when the game cannot keep what it does.
bool openStore(const Options& options) {
    const std::filesystem::path store =
        std::filesystem::path(qm::BrowserProfileFolder::kPath) / kStoreFileName;
    if (options.fresh) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::error_code error;
            std::filesystem::remove(store.string() + suffix, error);
        }
    }
    qm::FileUtils::shared().setWritablePath(qm::BrowserProfileFolder::kPath);
    qm::SettingsStore::shared().open(store.string());
    return qm::BrowserProfileFolder::isKept() && qm::SettingsStore::shared().path() == store.string();
}

void onFrame(qm::WebRunner& runner) {
    Game& g = game();
    const double now = runner.getVirtualTime();
    sendDueTaps(g.options.taps, now);
    g.screenshotsOk =
        takeDueScreenshots(g.options.screenshots, now, *runner.getRenderer()) && g.screenshotsOk;
    qm::BrowserProfileFolder::saveEvery(kSaveIntervalSeconds);
    if (qm::BrowserProfileFolder::hasFailedToSave()) {
        tellProgressIsNotKept();
    }
}

}  // namespace

// What the page (and its tests) can read of the running game, as JSON.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qm_web_state() {
    Game& g = game();
    g.state = pageStateJson(g.runner, g.screenshotsOk);
    return g.state.c_str();
}

int main(int argc, char** argv) {
    qm::Log::setSink([](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    });
    Game& g = game();
    bool help = false;
    if (!parseOptions(argc, argv, g.options, help)) {
        std::fprintf(stderr,
                     "quillmarsh: the address holds options the game does not know; they are ignored\n");
        g.options = Options{};
    }
    qm::FileUtils::shared().setAssetRoot(kAssetRoot);

    std::string error;
    if (!g.runner.open(error)) {
        std::fprintf(stderr, "quillmarsh: %s\n", error.c_str());
        qm_show_page_message(
            ("Sorry, " + error + ". Open the page in a recent browser with WebGL 2 turned on.").c_str());
        return 1;
    }
    const bool kept = openStore(g.options);
    qm::Application::shared().setCurrentLanguageCode(g.options.language);
    if (g.options.seed) {
        qm::Random::seed(*g.options.seed);
    }
    qm::AudioEngine::install(std::make_unique<qm::OpenALAudioEngine>());
    // The browser keeps the desktop's stand-in for the Java host, with its files in memory.
    GameDesktopHostCallbacks::fnInstallHost();
    if (!g.runner.launch()) {
        std::fprintf(stderr, "quillmarsh: the game did not launch\n");
        qm_show_page_message("Sorry, the game could not start.");
        return 1;
    }
    if (!kept) {
        tellProgressIsNotKept();
    }
    // A fresh profile replaces the stored one at once.
    qm::BrowserProfileFolder::save();
    g.runner.start(onFrame, [](bool background) {
        if (background) {
            qm::BrowserProfileFolder::save();
        }
    });
    return 0;
}
