/*
 * Reads a script of timed steps and writes single steps back as script lines. load fetches the
 * file and hands its text to parse, which goes line by line: it cuts comments, checks the time,
 * and lets parseStep read the verb and its arguments from the same LineReader. The first bad line
 * ends the parse with an error that names its number, so a caller gets a whole script or none.
 * Times may not go back, which leaves the steps sorted by time.
 */
#include "app/script/Script.h"

#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/NumberParse.h"

namespace {

constexpr float kDesignWidth = 720.0f;
constexpr float kDesignHeight = 1280.0f;
// A script spans at most a year of game time.
constexpr double kLongestScript = 366.0 * 86400.0;

// Accepts digits with at most one dot, so "12" and "0.5" pass while "-1", "1e3" and "1.2.3" do
// not. Without a dot, find and rfind both give npos and compare equal. Callers check with this
// before using the lenient float parser.
bool isNumber(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos &&
           text.find('.') == text.rfind('.');
}

// "X,Y" inside the design frame.
bool parsePoint(const std::string& text, qm::Vec2& point) {
    // Splits at the first comma; in "1,2,3" the rest "2,3" is then refused as a number.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        return false;
    }
    const std::string x = text.substr(0, comma);
    const std::string y = text.substr(comma + 1);
    if (!isNumber(x) || !isNumber(y)) {
        return false;
    }
    point =
        qm::Vec2(static_cast<float>(qm::parseFloatLenient(x)), static_cast<float>(qm::parseFloatLenient(y)));
    // Only the upper edges need a test, since isNumber lets no minus sign through.
    return point.x <= kDesignWidth && point.y <= kDesignHeight;
}

bool isKey(const std::string& text) {
    return !text.empty() &&
           text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") ==
               std::string::npos;
}

// Hands out one line piece by piece. Both methods advance the same stream, so the order of calls
// decides which argument is which, and parse can later see what parseStep left unread.
struct LineReader {
    std::istringstream words;
    std::string word() {
        std::string next;
        // At the end of the line the extraction fails and next stays empty, so "" means there are
        // no more words.
        words >> next;
        return next;
    }
    std::string rest() {
        std::string text;
        std::getline(words, text);
        // Drops only the leading spaces; spaces inside the text stay, so a file name or a value
        // may hold several words.
        const std::size_t start = text.find_first_not_of(' ');
        return start == std::string::npos ? "" : text.substr(start);
    }
};

// Reads the verb and its arguments; returns what is wrong, or "" when the step is good.
std::string parseStep(LineReader& reader, ScriptStep& step) {
    const std::string verb = reader.word();
    if (verb == "touch") {
        step.verb = ScriptStep::Verb::Touch;
        return parsePoint(reader.word(), step.at) ? "" : "touch takes X,Y inside the 720 x 1280 frame";
    }
    if (verb == "drag") {
        step.verb = ScriptStep::Verb::Drag;
        // && evaluates left to right, so the first word goes to at and the second to to.
        return parsePoint(reader.word(), step.at) && parsePoint(reader.word(), step.to)
                   ? ""
                   : "drag takes X,Y X,Y inside the 720 x 1280 frame";
    }
    if (verb == "back" || verb == "background") {
        step.verb = verb == "back" ? ScriptStep::Verb::Back : ScriptStep::Verb::Background;
        return "";
    }
    if (verb == "foreground") {
        step.verb = ScriptStep::Verb::Foreground;
        const std::string away = reader.word();
        // The seconds are optional; without them secondsAway is left as the step was created.
        if (away.empty()) {
            return "";
        }
        const auto seconds = qm::parseInt64Strict(away);
        // The limit is the same 366 days as for a script's time, 31622400 seconds.
        if (!seconds || *seconds < 0 || *seconds > static_cast<long long>(kLongestScript)) {
            return "foreground takes the whole seconds away, 0 or more";
        }
        step.secondsAway = *seconds;
        return "";
    }
    if (verb == "screenshot") {
        step.verb = ScriptStep::Verb::Screenshot;
        step.file = reader.rest();
        return step.file.empty() ? "screenshot takes a file name" : "";
    }
    if (verb == "assert") {
        step.verb = ScriptStep::Verb::Assert;
        step.key = reader.word();
        step.value = reader.rest();
        // Only the key is checked, so an assert with nothing after the key is accepted and has an
        // empty value.
        return isKey(step.key) ? "" : "assert takes a store key and its value";
    }
    return verb.empty() ? "a time needs a verb" : "unknown verb \"" + verb + "\"";
}

}  // namespace

std::optional<Script> Script::parse(const std::string& text, std::string& error) {
    Script script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    double last = 0.0;
    while (std::getline(lines, line)) {
        ++number;
        // A # starts a comment anywhere in the line, also within a file name or a value: "5 assert
        // name a#b" has the value "a".
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        // Skipped lines have already been counted, so the number in an error matches the line in
        // the file.
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        LineReader reader{std::istringstream(line)};
        ScriptStep step;
        step.line = number;
        const std::string time = reader.word();
        std::string problem;
        if (!isNumber(time) || qm::parseFloatLenient(time) > kLongestScript) {
            problem = "\"" + time + "\" is not a game time in seconds";
        } else {
            step.time = qm::parseFloatLenient(time);
            // Equal times are allowed, and such steps keep the order of their lines.
            problem = step.time < last ? "the time goes back" : parseStep(reader, step);
        }
        // Looks for a word that parseStep did not use: "5 back now" leaves "now" and fails. Assert
        // and screenshot are exempt because they take the rest of the line themselves.
        if (problem.empty() && !reader.word().empty() && step.verb != ScriptStep::Verb::Assert &&
            step.verb != ScriptStep::Verb::Screenshot) {
            problem = "too many words";
        }
        if (!problem.empty()) {
            error = qm::format("line %d: %s", number, problem.c_str());
            return std::nullopt;
        }
        last = step.time;
        script.steps_.push_back(std::move(step));
    }
    return script;
}

std::optional<Script> Script::load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    auto script = parse(text.str(), error);
    if (!script) {
        error = path + ": " + error;
    }
    return script;
}

bool Script::uses(ScriptStep::Verb verb) const {
    for (const ScriptStep& step : steps_) {
        if (step.verb == verb) {
            return true;
        }
    }
    return false;
}

std::string Script::format(const ScriptStep& step) {
    // Six decimals keep a frame (1/60 s) apart from the next.
    const std::string time = qm::format("%.6f", step.time);
    // The output follows the syntax parseStep reads: a touch at 1.5 s on 360,640 becomes "1.500000
    // touch 360.0,640.0". A new verb needs a case here as well as a branch there, or its line
    // would hold the time alone.
    switch (step.verb) {
        case ScriptStep::Verb::Touch:
            return qm::format("%s touch %.1f,%.1f", time.c_str(), step.at.x, step.at.y);
        case ScriptStep::Verb::Drag:
            return qm::format("%s drag %.1f,%.1f %.1f,%.1f", time.c_str(), step.at.x, step.at.y, step.to.x,
                              step.to.y);
        case ScriptStep::Verb::Back:
            return time + " back";
        case ScriptStep::Verb::Background:
            return time + " background";
        case ScriptStep::Verb::Foreground:
            return qm::format("%s foreground %lld", time.c_str(), step.secondsAway);
        case ScriptStep::Verb::Screenshot:
            return time + " screenshot " + step.file;
        case ScriptStep::Verb::Assert:
            return time + " assert " + step.key + " " + step.value;
    }
    return time;
}
