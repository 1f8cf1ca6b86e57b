#pragma once

#include "app/script/ScriptPlayer.h"

namespace qm {
class DesktopRunner;
}  // namespace qm

// A script's time in the window: the frames drawn, 1/60 s each.
double scriptTime(const qm::DesktopRunner& window);

// A script's steps in the window: touches, drags and the back key arrive as the window's own mouse
// and key events (so a recording sees them as a player's), background and foreground as the window
// being minimised and restored; screenshots read the frame back. A foreground comes with its
// background in the same frame (Script checks it), so both are handled before the next frame, and it
// takes no time away: the window's clock is its own.
class WindowScriptTarget : public ScriptTarget {
public:
    explicit WindowScriptTarget(qm::DesktopRunner& window) : window_(window) {}

    void touch(qm::Vec2 design) override;
    void drag(qm::Vec2 from, qm::Vec2 to) override;
    void back() override;
    void background() override;
    void foreground(long long secondsAway) override;
    bool screenshot(const std::string& file, std::string& error) override;

private:
    void mouse(unsigned type, qm::Vec2 design);
    void windowEvent(unsigned char which);

    qm::DesktopRunner& window_;
};
