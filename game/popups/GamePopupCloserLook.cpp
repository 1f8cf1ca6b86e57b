/*
 * Shows one pet enlarged: a tree picture carries the pet's animation and, below the tree, its
 * description on a board. The constructor makes just the curtain; fnInit then places the tree, and
 * fnCreatePet and fnCreateDescription hang their parts on it, so both need tree_ to be set. A
 * picture or animation that can't be made is left out, but without the tree nothing else is built.
 */
#include "game/popups/GamePopupCloserLook.h"

#include <algorithm>

#include "game/popups/GamePopupArt.h"
#include "game/tables/GameDataTypes.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameMath.h"

namespace {

constexpr qm::Size kDesignFrame{720, 1280};
constexpr float kTreeScale = 1.3f;
constexpr float kDescriptionSize = 36.0f;

}  // namespace

qm::RefPtr<GamePopupCloserLook> GamePopupCloserLook::create() {
    return qm::make<GamePopupCloserLook>();
}

GamePopupCloserLook::GamePopupCloserLook() {
    fnCreateCurtain();
}

// Does not remove an earlier tree, so a second call on the same object would add another one over
// the first.
void GamePopupCloserLook::fnInit(tagPETDATA* pet) {
    if (pet == nullptr) {
        return;
    }
    tree_ = GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("guidepopup_tree.png", false);
    if (!tree_) {
        return;
    }
    tree_->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    tree_->setPosition(GameMath::fnDisPlaySizeToPos(getContentSize(), qm::Vec2(360, 720), kDesignFrame));
    tree_->setScale(kTreeScale * GameMath::fnScreenViewSizeScale());
    addChild(tree_.get());
    fnCreatePet(*pet);
    fnCreateDescription(*pet);
}

void GamePopupCloserLook::fnCreatePet(const tagPETDATA& pet) {
    qm::RefPtr<qm::SkeletonAnimation> spine = GamePopupArt::fnCreatePetSpine(&pet);
    if (!spine) {
        return;
    }
    const qm::Size tree = tree_->getContentSize();
    spine->setAnchorPoint(qm::Vec2(0.5f, 0));
    // Positions here are shares of the tree's unscaled content size; the pet is the tree's child
    // and takes on its scale and place.
    spine->setPosition(qm::Vec2(0.475f * tree.width, 0.16f * tree.height));
    if (qm::RefPtr<qm::Sprite> shadow =
            GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("guidepopup_shadow.png", false)) {
        shadow->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        shadow->setPosition(qm::Vec2(12, 20));
        spine->addChild(shadow.get(), -1);
    }
    tree_->addChild(spine.get());
}

void GamePopupCloserLook::fnCreateDescription(const tagPETDATA& pet) {
    description_ = GamePopupArt::fnCreateText(GamePopupArt::fnText(pet.descriptionText), kDescriptionSize,
                                              qm::TextHAlignment::CENTER, qm::Color4B{0, 144, 204, 255});
    if (!description_) {
        return;
    }
    const qm::Size tree = tree_->getContentSize();
    description_->setAnchorPoint(qm::Vec2(0.5f, 1));
    // The anchor is the text's top middle, so the text hangs 70 units below the tree's lower edge
    // and grows downwards.
    description_->setPosition(qm::Vec2(tree.width / 2, -70));
    const qm::Size label = description_->getContentSize();
    float fit = 1.0f;
    if (qm::RefPtr<qm::Sprite> board =
            GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("guidepopup_board.png", false)) {
        const qm::Size size = board->getContentSize();
        if (label.width > 0 && label.height > 0 && size.width > 0 && size.height > 0) {
            // The text may fill 85% of the board's width and 80% of its height and is never
            // enlarged. A text 680 wide on a board 400 wide gives 0.85 * 400 / 680 = 0.5, if the
            // height allows it. The size checks above avoid a division by zero.
            fit = std::min({0.85f * size.width / label.width, 0.8f * size.height / label.height, 1.0f});
        }
        board->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        board->setPosition(qm::Vec2(label.width / 2, label.height / 2));
        // The board is a child of the text and would shrink with it; the inverse scale cancels
        // that. With fit 0.5 the board is scaled by 2 and keeps its own size.
        board->setScale(1.0f / fit);
        description_->addChild(board.get(), -1);
    }
    description_->setScale(fit * GameMath::fnScreenViewSizeScale());
    tree_->addChild(description_.get());
}
