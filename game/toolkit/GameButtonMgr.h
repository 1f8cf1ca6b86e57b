#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

namespace qm {
class Node;
}

// Makes every button of the game and gives the press feedback of buttons without an image of their
// own. Holds no state.
class GameButtonMgr {
public:
    static GameButtonMgr* getShareGameButtonMgr();
    static void destroyShareGameButtonMgr();

    GameButtonMgr() = default;
    GameButtonMgr(const GameButtonMgr&) = delete;
    GameButtonMgr& operator=(const GameButtonMgr&) = delete;
    virtual ~GameButtonMgr() = default;

    // PLIST takes the names as atlas frames, LOCAL as files under "img/". An empty normal name makes
    // an empty button (no images) whatever the other names are. Press zoom is on, except in scale-9
    // mode. None when the button cannot be made.
    qm::RefPtr<qm::Button> fnCreateBtn(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled, qm::TextureResType type, bool scale9);

    // The first step of every button callback: resets the idle timer, then, unless skip is set, for a
    // scale-9 button or one without a normal image scales its children, its title and `extra` to 1.1
    // while pressed (began, moved) and back to 1 (ended, cancelled).
    void fnChildrenScale(qm::Button* button, qm::TouchEventType type, bool skip, qm::Node* extra);
};
