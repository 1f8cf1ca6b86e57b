/*
 * Darkens the screen except for one rectangle and can put a frame and a hint picture over it. The
 * dimming is the content of an inverted clipping node whose stencil is the hole; the frame is
 * drawn above it and the hint above both. The pointing hand is made here but not added to the
 * spotlight, so the caller places it and hands it back to fnRemove. Call fnSetDrawOrder after
 * fnAddHint, because it reaches only the parts that exist at that moment.
 */
#include "game/tutorial/GameTutorialSpotlight.h"

#include <array>
#include <cstdint>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/EaseActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/draw/DrawNode.h"
#include "engine/scene/Director.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/toolkit/GameMath.h"

namespace {

constexpr float kDimAlpha = 0.6f;
// 153 of 255 is 0.6, the same share as kDimAlpha.
constexpr std::uint8_t kFrameOpacity = 153;
constexpr int kHintZOrder = 10;
constexpr float kWaveDegrees = 45.0f;
constexpr float kWaveTime = 0.5f;

}  // namespace

qm::RefPtr<GameTutorialSpotlight> GameTutorialSpotlight::create(qm::Rect hole, qm::Size screen,
                                                                float frameBleed) {
    return qm::make<GameTutorialSpotlight>(hole, screen, frameBleed);
}

GameTutorialSpotlight::GameTutorialSpotlight(qm::Rect hole, qm::Size screen, float frameBleed) : hole_(hole) {
    qm::RefPtr<qm::DrawNode> stencil = qm::DrawNode::create();
    const std::array<qm::Vec2, 4> corners{
        qm::Vec2(hole.minX(), hole.minY()), qm::Vec2(hole.maxX(), hole.minY()),
        qm::Vec2(hole.maxX(), hole.maxY()), qm::Vec2(hole.minX(), hole.maxY())};
    stencil->drawSolidPoly(corners.data(), static_cast<int>(corners.size()), qm::Color4F{1, 1, 1, 1});
    clipping_ = qm::ClippingNode::create(stencil.get());
    // Inverted, the stencil keeps the dimming out of the hole; otherwise only the hole would be
    // dark.
    clipping_->setInverted(true);
    // A screen narrower or wider than the design frame shows the world from the visible origin on.
    const qm::Vec2 origin = qm::Director::getInstance().getVisibleOrigin();
    // With a visible origin of (40, 0) and a screen of 720 x 1280, the dimming runs from (40, 0)
    // to (760, 1280).
    qm::RefPtr<qm::DrawNode> dim = qm::DrawNode::create();
    dim->drawSolidRect(origin, origin + qm::Vec2(screen.width, screen.height),
                       qm::Color4F{0, 0, 0, kDimAlpha});
    clipping_->addChild(dim.get());
    addChild(clipping_.get(), 1);

    frame_ = GameImageMgr::getShareGameImageMgr()->fnScale9SpriteCreateImg(
        "tutorial/tutorial_rect.png", qm::Rect(0, 0, 100, 100), qm::Rect(28, 30, 46, 43), false);
    if (frame_) {
        frame_->setAnchorPoint(qm::Vec2(0, 0));
        // The bleed extends the frame only vertically. A hole from y = 100 with height 200 and a
        // bleed of 10 gives a frame from y = 90 with height 220, so it ends at 310, 10 past the
        // hole on both sides.
        frame_->setPosition(qm::Vec2(hole.minX(), hole.minY() - frameBleed));
        frame_->setContentSize(qm::Size(hole.size.width, hole.size.height + 2 * frameBleed));
        frame_->setOpacity(kFrameOpacity);
        addChild(frame_.get(), 2);
    }
}

// The picture is chosen by language: the name "tap" with the language "en" reads
// "tutorial/tap_en.png". When it cannot be made, the result is null and nothing is added. The
// returned pointer is borrowed; the spotlight keeps the reference.
qm::Sprite* GameTutorialSpotlight::fnAddHint(const std::string& name, qm::Vec2 anchor, qm::Vec2 position) {
    const std::string file =
        "tutorial/" + name + "_" + GameLabelMgr::getShareGameLabelMgr()->getCurrentLanguage() + ".png";
    hint_ = GameImageMgr::getShareGameImageMgr()->fnCreateImg(file, false, false, false, false);
    if (!hint_) {
        return nullptr;
    }
    hint_->setAnchorPoint(anchor);
    hint_->setPosition(position);
    hint_->setScale(GameMath::fnScreenViewSizeScale());
    addChild(hint_.get(), kHintZOrder);
    return hint_.get();
}

void GameTutorialSpotlight::fnSetDrawOrder(float globalZ) {
    setGlobalZOrder(globalZ);
    for (qm::Node* part : {static_cast<qm::Node*>(clipping_.get()), static_cast<qm::Node*>(frame_.get()),
                           static_cast<qm::Node*>(hint_.get())}) {
        if (part != nullptr) {
            part->setGlobalZOrder(globalZ);
        }
    }
}

// Takes the caller's own pointers and leaves both null, so a second call does nothing. The nodes
// leave their parents first, while the references still keep them alive.
void GameTutorialSpotlight::fnRemove(qm::RefPtr<GameTutorialSpotlight>& spotlight,
                                     qm::RefPtr<qm::Sprite>& hand) {
    for (qm::Node* node : {static_cast<qm::Node*>(spotlight.get()), static_cast<qm::Node*>(hand.get())}) {
        if (node != nullptr) {
            node->removeFromParentAndCleanup(true);
        }
    }
    spotlight.reset();
    hand.reset();
}

// Can return null when the picture cannot be made; fnWave and fnRemove both accept that.
qm::RefPtr<qm::Sprite> GameTutorialSpotlight::fnCreateHand() {
    qm::RefPtr<qm::Sprite> hand = GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("hand.png", false);
    if (hand) {
        hand->setScale(GameMath::fnScreenViewSizeScale());
    }
    return hand;
}

void GameTutorialSpotlight::fnWave(qm::Node* hand) {
    if (hand == nullptr) {
        return;
    }
    // One cycle takes a second, half to reach 45 degrees and half to return to 0. RotateTo aims at
    // absolute angles, so the swing does not drift over many cycles. Each call starts another
    // endless action, so call it once per hand.
    hand->runAction(
        qm::RepeatForever::create(
            qm::Sequence::create(
                {
                    qm::EaseSineIn::create(qm::RotateTo::create(kWaveTime, kWaveDegrees).get()).get(),
                    qm::EaseSineOut::create(qm::RotateTo::create(kWaveTime, 0.0f).get()).get(),
                })
                .get())
            .get());
}
