#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

// One line of a scripted game: at a game time (seconds of frames since launch), a touch or drag at
// points of the 720 x 1280 design frame (origin bottom left), the back key, background, foreground
// after some seconds away, a screenshot or an assertion on a store key.
struct ScriptStep {
    enum class Verb { Touch, Drag, Back, Background, Foreground, Screenshot, Assert };

    int line = 0;
    double time = 0.0;
    Verb verb = Verb::Touch;
    qm::Vec2 at;
    qm::Vec2 to;
    // Foreground: seconds away; the clock moves on by them with no frame.
    long long secondsAway = 0;
    // Screenshot: the file. Assert: the key and the expected value.
    std::string file;
    std::string key;
    std::string value;
};

// A scripted game read from a text file: one step a line, "#" starts a comment. Times never go
// back. Reading fails with one line naming the file's line and what is wrong with it.
class Script {
public:
    static std::optional<Script> parse(const std::string& text, std::string& error);
    static std::optional<Script> load(const std::string& path, std::string& error);

    const std::vector<ScriptStep>& steps() const { return steps_; }
    double endTime() const { return steps_.empty() ? 0.0 : steps_.back().time; }
    bool uses(ScriptStep::Verb verb) const;

    // The text of one step, as parse reads it.
    static std::string format(const ScriptStep& step);

private:
    std::vector<ScriptStep> steps_;
};
