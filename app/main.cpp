// The quillmarsh executable: boots the game headless for a few seconds of frames and prints the
// engine log.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/app/Application.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/base/Log.h"
#include "engine/base/NumberParse.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/AppDelegate.h"
#include "game/core/GameBase.h"
#include "game/platform/GameConfig.h"

namespace {

constexpr const char* kStoreFileName = "settings.sqlite";

struct Options {
    std::string assets = "assets";
    std::string data;
    bool fresh = false;
    std::string language = "en";
    std::optional<std::uint32_t> seed;
    double seconds = 5.0;
};

void printUsage(std::FILE* out) {
    std::fputs(
        "Usage: quillmarsh [options]\n"
        "Boots Quillmarsh headless for a few seconds of frames (1/60 s each) and prints the engine log.\n"
        "\n"
        "  --assets DIR   asset root (default: ./assets)\n"
        "  --data DIR     folder of the player's settings store\n"
        "                 (default: $XDG_DATA_HOME/quillmarsh or ~/.local/share/quillmarsh)\n"
        "  --fresh        start a new profile (the stored one is deleted)\n"
        "  --lang CODE    device language: en or ko (default: en)\n"
        "  --seed N       seed of the random generator (default: from the system)\n"
        "  --seconds S    seconds of frames to run (default: 5)\n"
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
            options.seconds = qm::parseFloatLenient(text);
            if (!(options.seconds > 0.0) || options.seconds > 86400.0) {
                std::fprintf(stderr, "quillmarsh: --seconds takes a positive number of seconds\n");
                return false;
            }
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
    if (!openStore(options)) {
        return 1;
    }
    qm::Application::shared().setCurrentLanguageCode(options.language);
    if (options.seed) {
        qm::Random::seed(*options.seed);
    }

    AppDelegate application;
    qm::HeadlessRunner runner(application);
    if (!runner.launch()) {
        std::fprintf(stderr, "quillmarsh: the game did not launch\n");
        return 1;
    }
    runner.runFor(options.seconds);

    GameBase::destroyShareGameBase();
    GameConfig::destroyShareGameConfig();
    qm::Director::getInstance().reset();
    qm::SettingsStore::shared().close();
    return 0;
}
