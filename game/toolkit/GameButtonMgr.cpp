/*
 * Builds buttons from image names and scales their content while they are pressed. Creation turns
 * file names into image paths, makes the button and decides whether it zooms by itself. Touch
 * callbacks then report each event to fnChildrenScale, which scales by hand what has no zoom or no
 * image. The shared object is made on first request.
 */
#include "game/toolkit/GameButtonMgr.h"

#include <memory>

#include "engine/draw/Label.h"
#include "game/core/GameBase.h"
#include "game/toolkit/GameImageMgr.h"

namespace {

constexpr float kPressedScale = 1.1f;
constexpr float kReleasedScale = 1.0f;

std::unique_ptr<GameButtonMgr>& instance() {
    static std::unique_ptr<GameButtonMgr> shared;
    return shared;
}

}  // namespace

GameButtonMgr* GameButtonMgr::getShareGameButtonMgr() {
    if (!instance()) {
        instance() = std::make_unique<GameButtonMgr>();
    }
    return instance().get();
}

// Pointers handed out earlier are invalid after this; the next request makes a new object.
void GameButtonMgr::destroyShareGameButtonMgr() {
    instance().reset();
}

qm::RefPtr<qm::Button> GameButtonMgr::fnCreateBtn(const std::string& normal, const std::string& pressed,
                                                  const std::string& disabled, qm::TextureResType type,
                                                  bool scale9) {
    qm::RefPtr<qm::Button> button;
    if (normal.empty()) {
        button = qm::Button::create();
    } else {
        std::string names[3] = {normal, pressed, disabled};
        if (type == qm::TextureResType::LOCAL) {
            // Pressed and disabled images are optional. One that is empty or too long stays or
            // becomes empty, and only the normal name can refuse the button.
            for (std::string& name : names) {
                if (!name.empty()) {
                    name = GameImageMgr::fnImagePath(name);
                }
            }
            // A normal name too long for an image path names no file: no button, as for a missing one.
            if (names[0].empty()) {
                return nullptr;
            }
        }
        button = qm::Button::create(names[0], names[1], names[2], type);
    }
    if (!button) {
        return nullptr;
    }
    button->setPressedActionEnabled(true);
    if (scale9) {
        button->setScale9Enabled(true);
        button->setPressedActionEnabled(false);
    }
    return button;
}

void GameButtonMgr::fnChildrenScale(qm::Button* button, qm::TouchEventType type, bool skip, qm::Node* extra) {
    // Comes before the early return, so a touch counts as activity even with skip set or without a
    // button.
    GameBase::getShareGameBase()->setNotActionTimer(0);
    if (button == nullptr || skip) {
        return;
    }
    const qm::Size normal = button->getNormalTextureSize();
    const bool hasNormalImage = normal.width != 0.0f || normal.height != 0.0f;
    if (!button->isScale9Enabled() && hasNormalImage) {
        return;
    }
    // The scale is set, not multiplied, so repeated MOVED events stay at 1.1. A child's own
    // earlier scale is replaced.
    const bool pressed = type == qm::TouchEventType::BEGAN || type == qm::TouchEventType::MOVED;
    const float scale = pressed ? kPressedScale : kReleasedScale;
    for (qm::Node* child : button->getChildren()) {
        child->setScale(scale);
    }
    if (qm::Label* title = button->getTitleRenderer()) {
        title->setScale(scale);
    }
    if (extra != nullptr) {
        extra->setScale(scale);
    }
}
