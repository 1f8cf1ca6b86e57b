/*
 * Gives a board a node as large as the visible screen and hangs one replaceable frame node in it.
 * Cells and the optional background hang under that frame, so removing it takes them all off the
 * screen together. fnCreateParent may run again at any time, since it first drops the frame it
 * made before.
 */
#include "game/board/GamePlayBase.h"

#include "engine/draw/Scale9Sprite.h"
#include "engine/scene/Director.h"
#include "game/toolkit/GameImageMgr.h"

GamePlayBase::GamePlayBase() {
    setAnchorPoint(qm::Vec2(0.0f, 0.0f));
    setPosition(qm::Vec2(0.0f, 0.0f));
    setContentSize(qm::Director::getInstance().getVisibleSize());
}

void GamePlayBase::fnDestroy() {
    if (frameNode_) {
        frameNode_->removeFromParentAndCleanup(true);
    }
    // The frame must leave its parent before this reference is dropped, as the pointer is needed
    // for that; a second call finds null and does nothing.
    frameNode_.reset();
    frameBackground_.reset();
}

void GamePlayBase::fnTouchBegin(qm::Touch* touch) {
    if (!frameNode_ || !touch || !frameNode_->getParent()) {
        return;
    }
    // Whether the touch lies in the frame; the base field does nothing with the answer.
    const qm::Vec2 local = frameNode_->getParent()->convertToNodeSpace(touch->getLocation());
    (void)frameNode_->getBoundingBox().containsPoint(local);
}

void GamePlayBase::fnCreateParent(qm::Vec2 pos, qm::Size size, const std::string& image, qm::Rect capInsets) {
    if (frameNode_) {
        frameNode_->removeFromParentAndCleanup(true);
    }
    // Cleared here because an empty image creates no new background, and the old one belonged to
    // the removed frame.
    frameBackground_.reset();
    frameNode_ = qm::Node::create();
    frameNode_->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    frameNode_->setPosition(pos);
    frameNode_->setContentSize(size);
    if (!image.empty()) {
        frameBackground_ =
            GameImageMgr::getShareGameImageMgr()->fnScale9SpriteCreateImgAtCash(image, capInsets, false);
        if (frameBackground_) {
            frameBackground_->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
            frameBackground_->setPosition(qm::Vec2(size.width / 2.0f, size.height / 2.0f));
            frameBackground_->setContentSize(size);
            frameNode_->addChild(frameBackground_.get(), -1);
        }
    }
    addChild(frameNode_.get());
}
