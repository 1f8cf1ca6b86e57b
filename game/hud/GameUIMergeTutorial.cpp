// The HUD's part of the tutorial: hidden until the board is back, then the spotlights on the tube
// button (step 4) and on the pet shop button (step 8).
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "game/hud/GameUIMerge.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

constexpr float kShowDelay = 3.5f;
constexpr int kShowTag = 3;
constexpr int kSpotlightZOrder = 10;
constexpr float kHintAbove = 50.0f;
constexpr float kHandDrawOrder = 2.0f;
constexpr float kTubeTopDrop = 50.0f;
constexpr qm::Vec2 kTubeHandShift{0.25f, -0.5f};
constexpr float kShopGrow = 10.0f;
constexpr qm::Vec2 kShopHandShift{0.35f, -0.3f};

}  // namespace

// Takes away any earlier spotlight and hand first, then sets the HUD up for the current step. A
// step without a case gets no spotlight and leaves the visibility as it is.
void GameUIMerge::fnTutorialSetting() {
    GameTutorialSpotlight::fnRemove(tutorialSpotlight_, tutorialHand_);
    if (fnTutorialFinished()) {
        return;
    }
    switch (GameTutorialMgr::getShareGameTutorialMgr()->getTutorialNum()) {
        case TUTORIAL_NONE:
        case TUTORIAL_CHECK_FINISH:
        case TUTORIAL_STEP_2:
            stopActionByTag(kShowTag);
            setVisible(false);
            break;
        case TUTORIAL_STEP_3: {
            stopActionByTag(kShowTag);
            setVisible(false);
            qm::RefPtr<qm::Sequence> show =
                qm::Sequence::create({qm::DelayTime::create(kShowDelay).get(), qm::Show::create().get()});
            // The tag lets a later call cancel this delayed Show without touching the node's other
            // actions, such as the pending burst of fnNewPetAction, which stopAllActions would
            // drop.
            show->setTag(kShowTag);
            runAction(show.get());
            break;
        }
        case TUTORIAL_STEP_4:
            fnTutorialSpotlight(tubeButton_.get(), 0.0f, kTubeTopDrop, kTubeHandShift);
            break;
        case TUTORIAL_STEP_8:
            fnTutorialSpotlight(petShopButton_.get(), kShopGrow, 0.0f, kShopHandShift);
            break;
        default:
            break;
    }
}

void GameUIMerge::fnTutorialSpotlight(qm::Node* button, float grow, float topDrop, qm::Vec2 handShift) {
    if (button == nullptr || button->getParent() == nullptr) {
        return;
    }
    const qm::Rect box = button->getBoundingBox();
    const qm::Node* parent = button->getParent();
    // Two corners are converted instead of one corner and a size, so that a scaled parent is
    // accounted for.
    const qm::Vec2 lowerLeft =
        convertToNodeSpace(parent->convertToWorldSpace(qm::Vec2(box.minX(), box.minY())));
    const qm::Vec2 upperRight =
        convertToNodeSpace(parent->convertToWorldSpace(qm::Vec2(box.maxX(), box.maxY())));
    // grow widens the hole on all four sides and topDrop lowers its top edge. A button from (100,
    // 50) to (200, 130) gives a hole of 100 x 30 with topDrop 50, and one of 120 x 100 starting at
    // (90, 40) with grow 10.
    const qm::Rect hole(lowerLeft.x - grow, lowerLeft.y - grow, upperRight.x - lowerLeft.x + 2 * grow,
                        upperRight.y - lowerLeft.y + 2 * grow - topDrop);
    tutorialSpotlight_ = GameTutorialSpotlight::create(hole, qm::Director::getInstance().getVisibleSize());
    tutorialSpotlight_->fnAddHint("tuto_tab", qm::Vec2(0.5f, 0.5f),
                                  qm::Vec2(hole.midX(), hole.maxY() + kHintAbove));
    addChild(tutorialSpotlight_.get(), kSpotlightZOrder);

    tutorialHand_ = GameTutorialSpotlight::fnCreateHand();
    if (!tutorialHand_) {
        return;
    }
    const qm::Size hand = tutorialHand_->getBoundingBox().size;
    const qm::Vec2 centre((lowerLeft.x + upperRight.x) / 2, (lowerLeft.y + upperRight.y) / 2);
    tutorialHand_->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    // handShift counts in hand sizes: {0.25, -0.5} with a hand of 80 x 100 puts it 20 to the right
    // of the button's centre and 50 below it.
    tutorialHand_->setPosition(centre + qm::Vec2(handShift.x * hand.width, handShift.y * hand.height));
    tutorialHand_->setGlobalZOrder(kHandDrawOrder);
    addChild(tutorialHand_.get());
    GameTutorialSpotlight::fnWave(tutorialHand_.get());
}
