/*
 * Turns script text into a checked list of steps, and a step back into text. load reads the whole
 * file and hands it to parse, which takes one line at a time: the comment is cut, the first word
 * is the time, parseStep takes the verb and its arguments from the same LineReader, and checkOrder
 * compares the step with the one before. The first problem ends the reading, so a Script comes out
 * whole or not at all. unplayableIn is a separate question, asked of a finished script for a given
 * mode.
 */
#include "app/script/Script.h"

#include <fstream>
#include <sstream>
#include <string_view>

#include "app/script/StrictNumber.h"
#include "engine/base/Log.h"

namespace {

constexpr float kDesignWidth = 720.0f;
constexpr float kDesignHeight = 1280.0f;
// The "\r" is here because std::getline removes only the "\n": a line ending in CR LF would
// otherwise keep the "\r" in its last word.
constexpr const char* kBlanks = " \t\r";

// "X,Y" inside the design frame.
bool parsePoint(std::string_view text, qm::Vec2& point) {
    // The split is at the first comma, so "1,2,3" leaves "2,3" for y, which the number parser
    // refuses. Both bounds are inclusive: "720,1280" is a point, "720.1,0" is not. The point is
    // written only when both halves are good.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return false;
    }
    const auto x = parseDecimalNumber(text.substr(0, comma), 0.0, kDesignWidth);
    const auto y = parseDecimalNumber(text.substr(comma + 1), 0.0, kDesignHeight);
    if (!x || !y) {
        return false;
    }
    point = qm::Vec2(static_cast<float>(*x), static_cast<float>(*y));
    return true;
}

bool isKey(const std::string& text) {
    return !text.empty() &&
           text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") ==
               std::string::npos;
}

// The line without its comment and the blanks around it. A "#" inside a word (a stored board such as
// "3!5!0#4!5!0") is part of the word.
std::string_view withoutComment(std::string_view line) {
    // Each "#" is tested by the character before it: "5 back # note" is cut to "5 back ", while
    // the one in "0#4" is stepped over. The cut comes before any verb is known, so an asserted
    // value ends at a "#" that follows a blank too.
    for (std::size_t at = line.find('#'); at != std::string_view::npos; at = line.find('#', at + 1)) {
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') {
            line = line.substr(0, at);
            break;
        }
    }
    const std::size_t start = line.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) {
        return {};
    }
    return line.substr(start, line.find_last_not_of(kBlanks) - start + 1);
}

// The words of a line, split at blanks; the rest of a line (an asserted value, a file name) keeps
// the blanks inside it.
struct LineReader {
    // What is still unread, as a view into the caller's line: that string must stay unchanged
    // while the reader or a word from it is in use.
    std::string_view text;
    std::string_view word() {
        const std::size_t start = text.find_first_not_of(kBlanks);
        if (start == std::string_view::npos) {
            text = {};
            return {};
        }
        text.remove_prefix(start);
        const std::size_t end = text.find_first_of(kBlanks);
        const std::string_view next = text.substr(0, end);
        // The last word of a line has no blank after it, and remove_prefix must not be given npos,
        // so the whole remaining size is removed instead.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end);
        return next;
    }
    std::string rest() {
        const std::size_t start = text.find_first_not_of(kBlanks);
        const std::string_view left =
            start == std::string_view::npos ? std::string_view() : text.substr(start);
        // Emptied so that the check for surplus words in parse finds nothing after a file name or
        // a value. The view in left still points into the line, so the copy below is good.
        text = {};
        return std::string(left);
    }
};

// Reads the verb and its arguments; returns what is wrong, or "" when the step is good.
std::string parseStep(LineReader& reader, ScriptStep& step) {
    const std::string_view verb = reader.word();
    if (verb == "touch") {
        step.verb = ScriptStep::Verb::Touch;
        return parsePoint(reader.word(), step.at) ? "" : "touch takes X,Y inside the 720 x 1280 frame";
    }
    if (verb == "drag") {
        step.verb = ScriptStep::Verb::Drag;
        // The && reads the two points in the order they are written. A missing second point comes
        // as an empty word, which has no comma and so fails like a malformed one.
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
        // The seconds are optional: without them secondsAway keeps its default 0, so "foreground"
        // and "foreground 0" give the same step.
        const std::string_view away = reader.word();
        if (away.empty()) {
            return "";
        }
        const auto seconds = parseWholeNumber(away, 0, static_cast<std::int64_t>(Script::kLongestTime));
        if (!seconds) {
            return "foreground takes the whole seconds away, from 0 to 90 days";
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
        step.key = std::string(reader.word());
        // The value may be empty: "5 assert name" expects an empty text. Only the key is checked,
        // for being a non-empty word of ASCII letters, digits and underscores.
        step.value = reader.rest();
        return isKey(step.key) ? "" : "assert takes a store key and its value";
    }
    return verb.empty() ? "a time needs a verb" : "unknown verb \"" + std::string(verb) + "\"";
}

// What is wrong with a step where it stands after the one before; "" when nothing.
std::string checkOrder(const ScriptStep* before, const ScriptStep& step) {
    // Only the step directly before matters. For the first step there is none, so away is false
    // and a script that opens with a foreground is refused below.
    const bool away = before != nullptr && before->verb == ScriptStep::Verb::Background;
    if (before != nullptr && step.time < before->time) {
        return "the time goes back";
    }
    // The times are compared exactly, so the pair should carry the same time text. Outside this
    // pair, steps may share a time, as only a smaller one is refused above.
    if (away && (step.verb != ScriptStep::Verb::Foreground || step.time != before->time)) {
        return "a background is followed by its foreground at the same time (no frame runs away)";
    }
    if (!away && step.verb == ScriptStep::Verb::Foreground) {
        return "a foreground needs a background before it";
    }
    return "";
}

}  // namespace

std::optional<Script> Script::parse(const std::string& text, std::string& error) {
    Script script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    const auto fail = [&](int at, const std::string& problem) {
        error = qm::format("line %d: %s", at, problem.c_str());
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number in a message is the
        // line's place in the file.
        ++number;
        LineReader reader{withoutComment(line)};
        if (reader.text.empty()) {
            continue;
        }
        ScriptStep step;
        step.line = number;
        const std::string_view time = reader.word();
        const auto seconds = parseDecimalNumber(time, 0.0, kLongestTime);
        if (!seconds) {
            return fail(number, "\"" + std::string(time) + "\" is not a game time in seconds up to 90 days");
        }
        step.time = *seconds;
        std::string problem = parseStep(reader, step);
        if (problem.empty()) {
            // This needs the time and verb already set in step. The pointer into steps_ is used
            // only during the call, before push_back can move the elements.
            problem = checkOrder(script.steps_.empty() ? nullptr : &script.steps_.back(), step);
        }
        // Runs last, so an earlier problem is the one reported. "5 back now" gets here with "now"
        // unread.
        if (problem.empty() && !reader.word().empty()) {
            problem = "too many words";
        }
        if (!problem.empty()) {
            return fail(number, problem);
        }
        script.steps_.push_back(std::move(step));
    }
    if (script.steps_.empty()) {
        error = "the script has no step";
        return std::nullopt;
    }
    // checkOrder sees a background only when the next step arrives, so one at the very end has to
    // be caught here.
    if (script.steps_.back().verb == ScriptStep::Verb::Background) {
        return fail(script.steps_.back().line, "a background is followed by its foreground at the same time");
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

std::string Script::unplayableIn(ScriptMode mode) const {
    for (const ScriptStep& step : steps_) {
        if (mode == ScriptMode::Headless && step.verb == ScriptStep::Verb::Screenshot) {
            return qm::format("line %d: a screenshot needs the window (quillmarsh play --script)", step.line);
        }
        // A foreground with 0 seconds passes, which lets a script that spells out "foreground 0"
        // play in the window.
        if (mode == ScriptMode::Window && step.verb == ScriptStep::Verb::Foreground && step.secondsAway > 0) {
            return qm::format(
                "line %d: in the window the time away is the player's own: foreground takes no seconds "
                "there (quillmarsh simulate --script plays them)",
                step.line);
        }
    }
    return "";
}

// Writes the words in the order parseStep reads them. Frames 1 and 2 come out as 0.016667 and
// 0.033333; points are rounded to a tenth of a design unit.
std::string Script::format(const ScriptStep& step) {
    // Six decimals keep a frame (1/60 s) apart from the next.
    const std::string time = qm::format("%.6f", step.time);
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
