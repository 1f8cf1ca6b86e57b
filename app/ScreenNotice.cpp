/*
 * Shows a notice as an outlined label added to the running scene. The label's node name is the
 * only record of it: each call looks that name up in the scene and removes what it finds before
 * adding its own label, and a timed notice removes itself through an action.
 */
#include "app/ScreenNotice.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/draw/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

// Above the board, the HUD, the popups and the tutorial, and drawn after the title screen, whose
// nodes draw late by their global z-order.
constexpr int kNoticeZOrder = 100000;
constexpr float kNoticeGlobalZOrder = 1000.0f;
constexpr float kFontSize = 26.0f;
constexpr float kMargin = 24.0f;
constexpr const char* kNoticeName = "ScreenNotice";

}  // namespace

bool showScreenNotice(const std::string& text, float seconds) {
    qm::Director& director = qm::Director::getInstance();
    qm::Scene* scene = director.getRunningScene();
    if (scene == nullptr) {
        return false;
    }
    // The old notice goes first, so if the new label cannot be created the scene is left with
    // none.
    if (qm::Node* shown = scene->getChildByName(kNoticeName)) {
        shown->removeFromParent();
    }
    const qm::Size visible = director.getVisibleSize();
    const qm::Vec2 origin = director.getVisibleOrigin();
    qm::RefPtr<qm::Label> label = qm::Label::createWithSystemFont(text, "", kFontSize);
    if (!label) {
        return false;
    }
    // Keeps the margin on both sides: a visible width of 720 wraps the text at 672.
    label->setMaxLineWidth(visible.width - 2 * kMargin);
    label->setAlignment(qm::TextHAlignment::CENTER);
    label->setTextColor(qm::Color4B{255, 255, 255, 255});
    label->enableOutline(qm::Color4B{0, 0, 0, 255}, 2);
    // Anchored at its top middle, so a wrapped text grows downward from the margin instead of off
    // the screen.
    label->setAnchorPoint(qm::Vec2(0.5f, 1.0f));
    label->setPosition(qm::Vec2(origin.x + visible.width / 2, origin.y + visible.height - kMargin));
    label->setGlobalZOrder(kNoticeGlobalZOrder);
    label->setName(kNoticeName);
    scene->addChild(label.get(), kNoticeZOrder);
    if (seconds > 0.0f) {
        label->runAction(
            qm::Sequence::create({qm::DelayTime::create(seconds).get(), qm::RemoveSelf::create().get()})
                .get());
    }
    return true;
}
