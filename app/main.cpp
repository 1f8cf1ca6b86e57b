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

#include "engine/app/Application.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/app/sdl/DesktopRunner.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/mixer/MixerAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/NumberParse.h"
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

struct Screenshot {
    double time = 0.0;
    std::string file;
    bool taken = false;
};

struct Options {
    std::string assets = "assets";
    std::string data;
    bool fresh = false;
    std::string language = "en";
    std::optional<std::uint32_t> seed;
    double seconds = 5.0;
    bool secondsGiven = false;
    bool headless = false;
    int width = 450;
    int height = 800;
    std::vector<Screenshot> screenshots;
    std::optional<double> quitAt;
};

void printUsage(std::FILE* out) {
    std::fputs(
        "Usage: quillmarsh [options]\n"
        "Plays Quillmarsh in a window (the mouse is the finger, Escape or Backspace the back key).\n"
        "\n"
        "  --assets DIR   asset root (default: ./assets)\n"
        "  --data DIR     folder of the player's settings store\n"
        "                 (default: $XDG_DATA_HOME/quillmarsh or ~/.local/share/quillmarsh)\n"
        "  --fresh        start a new profile (the stored one is deleted)\n"
        "  --lang CODE    device language: en or ko (default: en)\n"
        "  --seed N       seed of the random generator (default: from the system)\n"
        "  --size WxH     window size (default: 450x800, shrunk to fit the screen)\n"
        "  --screenshot T:FILE\n"
        "                 write a PNG of the frame at game time T seconds (repeatable)\n"
        "  --quit-at T    close the window at game time T seconds\n"
        "  --headless     no window: boot the game for --seconds of frames (1/60 s each) and\n"
        "                 print the engine log\n"
        "  --seconds S    seconds of frames to run (headless default: 5; in the window as --quit-at)\n"
        "  --help         show this help\n",
        out);
}

std::string defaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::string(xdg) + "/quillmarsh";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/share/quillmarsh";
    }
    return ".quillmarsh";
}

bool parseDimension(std::string_view text, int& out) {
    const auto number = qm::parseInt64Strict(std::string(text));
    if (!number || *number < 64 || *number > 8192) {
        return false;
    }
    out = static_cast<int>(*number);
    return true;
}

bool parseSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    return x != std::string::npos && parseDimension(std::string_view(text).substr(0, x), width) &&
           parseDimension(std::string_view(text).substr(x + 1), height);
}

bool parseScreenshot(const std::string& text, Screenshot& shot) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) {
        return false;
    }
    const std::string time = text.substr(0, colon);
    if (time.find_first_not_of("0123456789.") != std::string::npos) {
        return false;
    }
    shot.time = qm::parseFloatLenient(time);
    shot.file = text.substr(colon + 1);
    return shot.time >= 0.0 && shot.time <= 86400.0;
}

// Returns false (after printing why) when the command line cannot be used.
bool parseOptions(int argc, char** argv, Options& options, bool& help) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quillmarsh: %s needs a value\n", argv[i]);
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--fresh") {
            options.fresh = true;
        } else if (arg == "--assets") {
            if (!value(options.assets)) {
                return false;
            }
        } else if (arg == "--data") {
            if (!value(options.data)) {
                return false;
            }
        } else if (arg == "--lang") {
            if (!value(options.language)) {
                return false;
            }
            if (options.language != "en" && options.language != "ko") {
                std::fprintf(stderr, "quillmarsh: --lang takes en or ko\n");
                return false;
            }
        } else if (arg == "--seed") {
            if (!value(text)) {
                return false;
            }
            const auto seed = qm::parseInt64Strict(text);
            if (!seed || *seed < 0 || *seed > 0xFFFFFFFFLL) {
                std::fprintf(stderr, "quillmarsh: --seed takes a number from 0 to 4294967295\n");
                return false;
            }
            options.seed = static_cast<std::uint32_t>(*seed);
        } else if (arg == "--seconds") {
            if (!value(text)) {
                return false;
            }
            options.secondsGiven = true;
            options.seconds = qm::parseFloatLenient(text);
            if (!(options.seconds > 0.0) || options.seconds > 86400.0) {
                std::fprintf(stderr, "quillmarsh: --seconds takes a positive number of seconds\n");
                return false;
            }
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--size") {
            if (!value(text)) {
                return false;
            }
            if (!parseSize(text, options.width, options.height)) {
                std::fprintf(stderr, "quillmarsh: --size takes WIDTHxHEIGHT, each from 64 to 8192\n");
                return false;
            }
        } else if (arg == "--screenshot") {
            if (!value(text)) {
                return false;
            }
            Screenshot shot;
            if (!parseScreenshot(text, shot)) {
                std::fprintf(stderr, "quillmarsh: --screenshot takes SECONDS:FILE.png\n");
                return false;
            }
            options.screenshots.push_back(std::move(shot));
        } else if (arg == "--quit-at") {
            if (!value(text)) {
                return false;
            }
            const double at = qm::parseFloatLenient(text);
            if (!(at > 0.0) || at > 86400.0) {
                std::fprintf(stderr, "quillmarsh: --quit-at takes a positive number of seconds\n");
                return false;
            }
            options.quitAt = at;
        } else {
            std::fprintf(stderr, "quillmarsh: unknown option %s\n", argv[i]);
            return false;
        }
    }
    return true;
}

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
