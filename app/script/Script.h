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

// Where a script plays: the window (`quillmarsh play --script`) or headless (`simulate --script`).
enum class ScriptMode { Window, Headless };

// A scripted game read from a text file: one step a line; "#" at the start of a line or after a blank
// starts a comment; blanks are spaces or tabs, and a line may end in CR LF. Times never go back and
// stay within 90 days; a background is followed by its foreground at the same time (no frame runs in
// between). Reading fails with one line naming the file's line and what is wrong with it; a script
// without a step is refused.
class Script {
public:
    // The longest game time a script may reach, the simulator's cap.
    static constexpr double kLongestTime = 90.0 * 86400.0;

    static std::optional<Script> parse(const std::string& text, std::string& error);
    static std::optional<Script> load(const std::string& path, std::string& error);

    // The first step the mode cannot play, as "line N: why"; empty when every step plays there. The
    // headless game takes no screenshot; in the window the time away is the player's own, so a
    // foreground takes no seconds there.
    std::string unplayableIn(ScriptMode mode) const;

    const std::vector<ScriptStep>& steps() const { return steps_; }
    double endTime() const { return steps_.empty() ? 0.0 : steps_.back().time; }

    // The text of one step, as parse reads it.
    static std::string format(const ScriptStep& step);

private:
    std::vector<ScriptStep> steps_;
};
