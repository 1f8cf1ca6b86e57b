#include "app/Options.h"

#include <cstdlib>
#include <set>
#include <string_view>

#include "app/script/StrictNumber.h"

namespace {

// The longest game time the command line names: a day.
constexpr double kLongestSeconds = 86400.0;

bool parseDimension(std::string_view text, int& out) {
    const auto number = parseWholeNumber(text, 64, 8192);
    if (!number) {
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
    const auto time = parseDecimalNumber(std::string_view(text).substr(0, colon), 0.0, kLongestSeconds);
    if (!time) {
        return false;
    }
    shot.time = *time;
    shot.file = text.substr(colon + 1);
    return true;
}

// "T:X,Y" with a time and a point of the design frame.
bool parseTap(const std::string& text, ScriptedTap& tap) {
    const std::string_view all(text);
    const std::size_t colon = all.find(':');
    const std::size_t comma = all.find(',', colon == std::string_view::npos ? 0 : colon);
    if (colon == std::string_view::npos || comma == std::string_view::npos) {
        return false;
    }
    const auto time = parseDecimalNumber(all.substr(0, colon), 0.0, kLongestSeconds);
    const auto x = parseDecimalNumber(all.substr(colon + 1, comma - colon - 1), 0.0, 720.0);
    const auto y = parseDecimalNumber(all.substr(comma + 1), 0.0, 1280.0);
    if (!time || !x || !y) {
        return false;
    }
    tap.time = *time;
    tap.x = static_cast<float>(*x);
    tap.y = static_cast<float>(*y);
    return true;
}

// A positive game time in seconds, up to a day.
std::optional<double> parseGameSeconds(const std::string& text) {
    const auto seconds = parseDecimalNumber(text, 0.0, kLongestSeconds);
    return seconds && *seconds > 0.0 ? seconds : std::nullopt;
}

}  // namespace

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
        "                 write a PNG of the frame at game time T seconds (repeatable; the window\n"
        "                 only, not with --headless)\n"
        "  --tap T:X,Y    tap the point X,Y of the 720 x 1280 design frame (origin bottom left) at\n"
        "                 game time T seconds (repeatable; the window only)\n"
        "  --quit-at T    stop at game time T seconds (the window closes); headless the same\n"
        "  --clock EPOCH  start the game's clock at EPOCH (seconds since 1970) and move it on with\n"
        "                 the game time (default: the system clock; headless, fixed at the start)\n"
        "  --script FILE  play a scripted game in the window (the format is in the README)\n"
        "  --record FILE  write the game played in the window as a script\n"
        "  --headless     no window: boot the game for --seconds of frames (1/60 s each) and\n"
        "                 print the engine log\n"
        "  --seconds S    seconds of frames to run (headless default: 5); as --quit-at when that\n"
        "                 is not given\n"
        "  --help         show this help\n"
        "\n"
        "quillmarsh play [options] is the same; quillmarsh simulate --help lists the simulator's.\n",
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
    std::set<std::string_view> given;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Only screenshots and taps add up; any other option given twice would leave one unheard.
        if (arg != "--screenshot" && arg != "--tap" && !given.insert(arg).second) {
            std::fprintf(stderr, "quillmarsh: give %s once\n", argv[i]);
            return false;
        }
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
            const auto seed = parseWholeNumber(text, 0, 0xFFFFFFFFLL);
            if (!seed) {
                std::fprintf(stderr, "quillmarsh: --seed takes a number from 0 to 4294967295\n");
                return false;
            }
            options.seed = static_cast<std::uint32_t>(*seed);
        } else if (arg == "--seconds") {
            if (!value(text)) {
                return false;
            }
            options.secondsGiven = true;
            const auto seconds = parseGameSeconds(text);
            if (!seconds) {
                std::fprintf(stderr,
                             "quillmarsh: --seconds takes a positive number of seconds up to 86400\n");
                return false;
            }
            options.seconds = *seconds;
        } else if (arg == "--clock") {
            const auto clock = value(text) ? parseWholeNumber(text, 0, 4102444800LL) : std::nullopt;
            if (!clock) {
                std::fprintf(stderr, "quillmarsh: --clock takes seconds since 1970, up to the year 2100\n");
                return false;
            }
            options.clock = *clock;
        } else if (arg == "--script" || arg == "--record") {
            if (!value(arg == "--script" ? options.script : options.record)) {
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
        } else if (arg == "--tap") {
            if (!value(text)) {
                return false;
            }
            ScriptedTap tap;
            if (!parseTap(text, tap)) {
                std::fprintf(stderr,
                             "quillmarsh: --tap takes SECONDS:X,Y inside the 720 x 1280 design frame\n");
                return false;
            }
            options.taps.push_back(tap);
        } else if (arg == "--quit-at") {
            if (!value(text)) {
                return false;
            }
            const auto at = parseGameSeconds(text);
            if (!at) {
                std::fprintf(stderr,
                             "quillmarsh: --quit-at takes a positive number of seconds up to 86400\n");
                return false;
            }
            options.quitAt = *at;
        } else {
            std::fprintf(stderr, "quillmarsh: unknown option %s\n", argv[i]);
            return false;
        }
    }
    if (options.headless && !options.taps.empty()) {
        std::fprintf(stderr, "quillmarsh: --tap needs the window; it does not work with --headless\n");
        return false;
    }
    if (options.headless && (!options.script.empty() || !options.record.empty())) {
        std::fprintf(stderr,
                     "quillmarsh: --script and --record need the window; headless, use quillmarsh simulate "
                     "--script\n");
        return false;
    }
    if (options.headless && !options.screenshots.empty()) {
        std::fprintf(stderr, "quillmarsh: --screenshot needs the window; it does not work with --headless\n");
        return false;
    }
    // Both ways of running stop at --quit-at; --seconds says the same when it is not given.
    if (!options.quitAt && options.secondsGiven) {
        options.quitAt = options.seconds;
    }
    if (options.quitAt) {
        options.seconds = *options.quitAt;
    }
    return true;
}
