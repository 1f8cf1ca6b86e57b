/*
 * Turns the command line into an Options value. One table pairs each option with its help text and
 * its reader, so parsing and the printed usage draw on the same rows. parseOptions first lets the
 * table read the arguments one by one, then refuses combinations that cannot work together, and
 * last brings the two ways of giving a stop time into agreement. The small parsers only report
 * success or failure; the rows turn a failure into the refusal the user sees.
 */
#include "app/Options.h"

#include <cstdlib>
#include <string_view>

#include "app/OptionTable.h"
#include "app/script/StrictNumber.h"

namespace {

// The longest game time the command line names: a day.
constexpr double kLongestSeconds = 86400.0;

// Writes `out` only when the whole text is a number in range, so a failed parse leaves the earlier
// value in place.
bool parseDimension(std::string_view text, int& out) {
    const auto number = parseWholeNumber(text, 64, 8192);
    if (!number) {
        return false;
    }
    out = static_cast<int>(*number);
    return true;
}

// Splits at the first 'x': "450x800" gives 450 and 800, while "450x800x2" leaves "800x2" for the
// height and fails. The width is stored before the height is read, so a false return can leave
// `width` changed.
bool parseSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    return x != std::string::npos && parseDimension(std::string_view(text).substr(0, x), width) &&
           parseDimension(std::string_view(text).substr(x + 1), height);
}

bool parseScreenshot(const std::string& text, Screenshot& shot) {
    const std::size_t colon = text.find(':');
    // Both sides must hold something: ":a.png" and "2.5:" are refused. Only the first colon
    // separates, so "2.5:a:b.png" means time 2.5 and the file "a:b.png".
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
    // The comma is looked for after the colon, which keeps the length `comma - colon - 1` from
    // wrapping below zero. In "1.5:360,640" the colon is at 3 and the comma at 7, so x is the 3
    // characters "360". Without a colon the search starts at 0 only to have a valid position; the
    // next test refuses the text.
    const std::size_t comma = all.find(',', colon == std::string_view::npos ? 0 : colon);
    if (colon == std::string_view::npos || comma == std::string_view::npos) {
        return false;
    }
    const auto time = parseDecimalNumber(all.substr(0, colon), 0.0, kLongestSeconds);
    const auto x = parseDecimalNumber(all.substr(colon + 1, comma - colon - 1), 0.0, 720.0);
    const auto y = parseDecimalNumber(all.substr(comma + 1), 0.0, 1280.0);
    // All three numbers are checked before any is stored, so a refused text leaves `tap` as it
    // was.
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
    // The parser's range lets 0 through, so it is excluded here: a run of 0 seconds is refused,
    // one of 86400 accepted.
    return seconds && *seconds > 0.0 ? seconds : std::nullopt;
}

// What the options say together that cannot be: headless, nothing that needs the window.
std::string refusalTogether(const Options& options) {
    // Returns the first conflict found, or an empty string for none. It needs the finished
    // options, because --headless may come before or after the option it conflicts with.
    if (!options.headless) {
        return "";
    }
    if (!options.taps.empty()) {
        return "--tap needs the window; it does not work with --headless";
    }
    if (!options.script.empty() || !options.record.empty()) {
        return "--script and --record need the window; headless, use quillmarsh simulate --script";
    }
    if (!options.screenshots.empty()) {
        return "--screenshot needs the window; it does not work with --headless";
    }
    return "";
}

// Shared by --quit-at and --seconds, which take the same range through parseGameSeconds and differ
// only in the name shown.
std::string gameSecondsRefusal(const std::string& option) {
    return option + " takes a positive number of seconds up to 86400";
}

// The play options, in the order the help lists them.
const OptionTable<Options>& playOptions() {
    using Row = OptionRow<Options>;
    // Built on the first call and kept for the whole run, so parsing and help use the same object.
    // Help text starts beyond a 14-character usage column: "--assets DIR" (12) fits, while
    // "--screenshot T:FILE" (19) puts its help on the next line. Designated initializers must
    // follow the member order of OptionRow, so a row names .word before .help and .read last.
    static const OptionTable<Options> table(
        "quillmarsh", 14,
        {
            Row{.name = "--assets",
                .word = "DIR",
                .help = "asset root (default: ./assets)",
                .read = option::text(&Options::assets)},
            Row{.name = "--data",
                .word = "DIR",
                .help = "folder of the player's settings store\n"
                        "(default: $XDG_DATA_HOME/quillmarsh or ~/.local/share/quillmarsh)",
                .read = option::text(&Options::data)},
            Row{.name = "--fresh",
                .help = "start a new profile (the stored one is deleted)",
                .read = option::flag(&Options::fresh)},
            Row{.name = "--lang",
                .word = "CODE",
                .help = "device language: en or ko (default: en)",
                .read =
                    [](Options& o, const std::string& v) {
                        // The code is stored even when it is refused; the refusal then makes
                        // parseOptions return false, and main ends before using it.
                        o.language = v;
                        return v == "en" || v == "ko" ? std::string() : "--lang takes en or ko";
                    }},
            Row{.name = "--seed",
                .word = "N",
                .help = "seed of the random generator (default: from the system)",
                .read = option::seed(&Options::seed)},
            Row{.name = "--size",
                .word = "WxH",
                .help = "window size (default: 450x800, shrunk to fit the screen)",
                .read =
                    [](Options& o, const std::string& v) {
                        // Without --size the defaults in Options stay, so width and height need no
                        // flag for having been given.
                        return parseSize(v, o.width, o.height)
                                   ? std::string()
                                   : "--size takes WIDTHxHEIGHT, each from 64 to 8192";
                    }},
            Row{.name = "--screenshot",
                .word = "T:FILE",
                .help = "write a PNG of the frame at game time T seconds (repeatable; the window\n"
                        "only, not with --headless)",
                .repeatable = true,
                .read = option::added(&Options::screenshots, parseScreenshot,
                                      "--screenshot takes SECONDS:FILE.png")},
            Row{.name = "--tap",
                .word = "T:X,Y",
                .help = "tap the point X,Y of the 720 x 1280 design frame (origin bottom left) at\n"
                        "game time T seconds (repeatable; the window only)",
                .repeatable = true,
                .read = option::added(&Options::taps, parseTap,
                                      "--tap takes SECONDS:X,Y inside the 720 x 1280 design frame")},
            Row{.name = "--quit-at",
                .word = "T",
                .help = "stop at game time T seconds (the window closes); headless the same",
                .read =
                    [](Options& o, const std::string& v) {
                        // A failed parse stores an empty optional, and the next line reads that
                        // emptiness as the reason to refuse.
                        o.quitAt = parseGameSeconds(v);
                        return o.quitAt ? std::string() : gameSecondsRefusal("--quit-at");
                    }},
            Row{.name = "--clock",
                .word = "EPOCH",
                .help = "start the game's clock at EPOCH (seconds since 1970) and move it on with\n"
                        "the game time (default: the system clock; headless, fixed at the start)",
                .read = option::wholeNumber(&Options::clock, 0, 4102444800LL,
                                            "--clock takes seconds since 1970, up to the year 2100")},
            Row{.name = "--script",
                .word = "FILE",
                .help = "play a scripted game in the window (the format is in the README)",
                .read = option::text(&Options::script)},
            Row{.name = "--record",
                .word = "FILE",
                .help = "write the game played in the window as a script",
                .read = option::text(&Options::record)},
            Row{.name = "--headless",
                .help = "no window: boot the game for --seconds of frames (1/60 s each) and\n"
                        "print the engine log",
                .read = option::flag(&Options::headless)},
            Row{.name = "--seconds",
                .word = "S",
                .help = "seconds of frames to run (headless default: 5); as --quit-at when that\n"
                        "is not given",
                .read =
                    [](Options& o, const std::string& v) {
                        const auto seconds = parseGameSeconds(v);
                        if (!seconds) {
                            return gameSecondsRefusal("--seconds");
                        }
                        o.seconds = *seconds;
                        // The value alone cannot tell a typed 5 from the default 5. parseOptions
                        // needs the difference, since only a typed value may become a stop time
                        // for the window.
                        o.secondsGiven = true;
                        return std::string();
                    }},
        });
    return table;
}

}  // namespace

// The stream is the caller's choice: main sends the usage to stderr after a refused command line
// and to stdout when --help asked for it.
void printUsage(std::FILE* out) {
    std::fputs(
        "Usage: quillmarsh [options]\n"
        "Plays Quillmarsh in a window (the mouse is the finger, Escape or Backspace the back key).\n"
        "\n",
        out);
    std::fputs(playOptions().helpLines().c_str(), out);
    std::fputs("\nquillmarsh play [options] is the same; quillmarsh simulate --help lists the simulator's.\n",
               out);
}

// A variable that is set but empty counts as not set, which avoids a path such as "/quillmarsh" at
// the file system root. With neither variable the folder is relative to the current directory.
std::string defaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::string(xdg) + "/quillmarsh";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/share/quillmarsh";
    }
    return ".quillmarsh";
}

// On a refusal `options` may be partly filled, because the table writes each option as it reads
// it; callers should use it only after a true return. `help` is written only once the table has
// read all arguments.
bool parseOptions(int argc, char** argv, Options& options, bool& help) {
    const OptionTable<Options>& table = playOptions();
    const OptionsRead read = table.read(argc, argv, options);
    if (read == OptionsRead::Refused) {
        return false;
    }
    help = read == OptionsRead::Help;
    // This check also runs when help was asked for, so --help together with --headless and --tap
    // is refused rather than answered.
    if (const std::string why = refusalTogether(options); !why.empty()) {
        table.sayRefused(why);
        return false;
    }
    // Both ways of running stop at --quit-at; --seconds says the same when it is not given.
    if (!options.quitAt && options.secondsGiven) {
        options.quitAt = options.seconds;
    }
    // Copies the agreed time back, because the headless loop stops by `seconds` and the window by
    // `quitAt`. "--seconds 10" sets both to 10; "--quit-at 3 --seconds 10" sets both to 3. With
    // neither, `quitAt` stays empty and `seconds` keeps its 5, which limits a headless run but not
    // the window.
    if (options.quitAt) {
        options.seconds = *options.quitAt;
    }
    return true;
}
