#pragma once

#include <cstddef>
#include <string>

#include "app/script/Script.h"

// Where a script's steps land: the headless game or the window. Points are in the design frame.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual void touch(qm::Vec2 design) = 0;
    virtual void drag(qm::Vec2 from, qm::Vec2 to) = 0;
    virtual void back() = 0;
    virtual void background() = 0;
    virtual void foreground(long long secondsAway) = 0;
    // False with the reason when no screenshot could be written.
    virtual bool screenshot(const std::string& file, std::string& error) = 0;
};

// Plays a script's steps as the game time reaches them. Assertions read the settings store.
class ScriptPlayer {
public:
    explicit ScriptPlayer(const Script& script) : script_(script) {}

    // Plays every step due at game time `now`; false, with the failing line in `error`, when an
    // assertion or a screenshot fails (the steps after it are not played).
    bool playDue(double now, ScriptTarget& target, std::string& error);
    bool finished() const { return next_ >= script_.steps().size(); }

private:
    bool play(const ScriptStep& step, ScriptTarget& target, std::string& error);

    const Script& script_;
    std::size_t next_ = 0;
};
