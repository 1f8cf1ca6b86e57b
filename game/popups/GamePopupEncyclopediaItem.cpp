/*
 * Builds a single list row for a pet in one of two forms, chosen by its discovered flag when
 * fnInit runs. The locked form is a picture with two texts; the discovered form is a button that
 * carries the pet's animation, star, name, description and magnifier. Building a discovered row
 * also marks the pet as seen in the shared pet data, so the new-entry mark appears on one build
 * only. A touch on the button goes through the popup manager, which opens the close-up.
 */
#include "game/popups/GamePopupEncyclopediaItem.h"

#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "game/popups/GamePopupArt.h"
#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameButtonMgr.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameSound.h"
#include "game/toolkit/GameSpineManager.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

constexpr int kLockedTitle = 445;
constexpr int kLockedText = 444;
constexpr float kRowTextSize = 30.0f;
constexpr float kDescriptionSize = 24.0f;
constexpr float kPetScale = 0.48f;
constexpr qm::Color4B kWhite{255, 255, 255, 255};
constexpr qm::Color4B kGrey{103, 110, 118, 255};

// Adds nothing when the parent is null or the label can't be made, so callers need no checks of
// their own.
void addText(qm::Node* parent, const std::string& text, float size, qm::TextHAlignment alignment,
             qm::Vec2 anchor, qm::Vec2 position, qm::Color4B colour) {
    if (parent == nullptr) {
        return;
    }
    if (qm::RefPtr<qm::Label> label = GamePopupArt::fnCreateText(text, size, alignment, colour)) {
        label->setAnchorPoint(anchor);
        label->setPosition(position);
        parent->addChild(label.get());
    }
}

}  // namespace

qm::RefPtr<GamePopupEncyclopediaItem> GamePopupEncyclopediaItem::create() {
    return qm::make<GamePopupEncyclopediaItem>();
}

GamePopupEncyclopediaItem::GamePopupEncyclopediaItem() {
    setContentSize(kRowSize);
}

// Numbers 1 to 99 come out three digits wide: 7 gives "007" and 12 gives "012", each followed by a
// space and the name.
std::string GamePopupEncyclopediaItem::fnNameLine(int number, const std::string& name) {
    if (number >= 1 && number <= 9) {
        return qm::format("00%d %s", number, name.c_str());
    }
    return qm::format("0%d %s", number, name.c_str());
}

bool GamePopupEncyclopediaItem::fnInit(qm::ListView* list, tagPETDATA* pet) {
    if (list == nullptr || pet == nullptr) {
        return false;
    }
    // Must be set before the row is built, since fnCreateDiscovered and the touch handler read the
    // pet from here.
    pet_ = pet;
    if (pet->discovered) {
        fnCreateDiscovered();
    } else {
        fnCreateLocked();
    }
    // The row is appended even if its pictures were missing; it then stays blank but keeps its
    // height, and the positions of the rows after it do not shift.
    list->pushBackCustomItem(this);
    return true;
}

void GamePopupEncyclopediaItem::fnCreateLocked() {
    qm::RefPtr<qm::Sprite> lock =
        GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("collectionbook_lock.png", false);
    if (!lock) {
        return;
    }
    lock->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    lock->setPosition(qm::Vec2(kRowSize.width / 2, kRowSize.height / 2));
    addChild(lock.get());
    const qm::Vec2 middle(0.5f, 0.5f);
    // Both texts are children of the lock picture, so their positions count from that picture's
    // corner and not from the row's.
    addText(lock.get(), GamePopupArt::fnText(kLockedTitle), kRowTextSize, qm::TextHAlignment::CENTER, middle,
            qm::Vec2(300, 98), kWhite);
    addText(lock.get(), GamePopupArt::fnText(kLockedText), kRowTextSize, qm::TextHAlignment::CENTER, middle,
            qm::Vec2(300, 36), kGrey);
}

void GamePopupEncyclopediaItem::fnCreateDiscovered() {
    GameImageMgr* images = GameImageMgr::getShareGameImageMgr();
    // The same picture serves all three button states and the pressed action is off, so the row
    // does not change its look under a finger.
    closerLookBtn_ = GameButtonMgr::getShareGameButtonMgr()->fnCreateBtn(
        "collectionbook_unlock.png", "collectionbook_unlock.png", "collectionbook_unlock.png",
        qm::TextureResType::PLIST, false);
    if (closerLookBtn_) {
        closerLookBtn_->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        closerLookBtn_->setPosition(qm::Vec2(kRowSize.width / 2, kRowSize.height / 2));
        closerLookBtn_->setPressedActionEnabled(false);
        closerLookBtn_->addTouchEventListener(
            [this](qm::Ref*, qm::TouchEventType type) { CBCloserLookBtn(type); });
        addChild(closerLookBtn_.get());
        qm::Button* button = closerLookBtn_.get();
        if (qm::RefPtr<qm::SkeletonAnimation> spine = GamePopupArt::fnCreatePetSpine(pet_)) {
            spine->setAnchorPoint(qm::Vec2(0.5f, 0));
            spine->setPosition(qm::Vec2(78, 10));
            spine->setScale(kPetScale);
            button->addChild(spine.get());
        }
        if (qm::RefPtr<qm::Sprite> star = images->fnCreateImgAtCash("collectionbook_star.png", false)) {
            star->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
            star->setPosition(qm::Vec2(160, 98));
            button->addChild(star.get());
        }
        const qm::Vec2 middleLeft(0, 0.5f);
        // The name and description start at a fixed left edge and are centred on their height, so
        // longer texts grow to the right only.
        addText(button, fnNameLine(pet_->number, GamePopupArt::fnText(pet_->nameText)), kRowTextSize,
                qm::TextHAlignment::LEFT, middleLeft, qm::Vec2(181, 98), kWhite);
        addText(button, GamePopupArt::fnText(pet_->descriptionText), kDescriptionSize,
                qm::TextHAlignment::LEFT, middleLeft, qm::Vec2(152, 36), kGrey);
        if (qm::RefPtr<qm::Sprite> magnifier = images->fnCreateImgAtCash("magnifying.png", false)) {
            const qm::Size size = button->getContentSize();
            magnifier->setAnchorPoint(qm::Vec2(1, 1));
            magnifier->setPosition(qm::Vec2(size.width - 9, size.height - 8));
            button->addChild(magnifier.get());
        }
    }
    // The mark is made only for a pet not seen before; an already seen one needs nothing more.
    if (pet_->seen) {
        return;
    }
    if (qm::RefPtr<qm::Sprite> mark = images->fnCreateImgAtCash("icon_petguidenew.png", false)) {
        mark->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        // Half the mark's height is taken off the row's height, so its top edge meets the row's
        // top: a mark 30 high has its middle at 124 - 15 = 109.
        mark->setPosition(
            qm::Vec2(kRowSize.width / 2 + 4, kRowSize.height - mark->getContentSize().height / 2));
        // Added to the row itself and not to the button, so it appears even when the button could
        // not be made.
        addChild(mark.get());
        newMark_ = std::move(mark);
    }
    // Set even if the mark's picture was missing. The flag belongs to the pet, not the row, so
    // rows built on later visits leave the mark out.
    pet_->seen = true;
}

void GamePopupEncyclopediaItem::CBCloserLookBtn(qm::TouchEventType type) {
    GamePopupMgr* popups = GamePopupMgr::getShareGamePopupMgr();
    const std::vector<int>& stack = popups->getPopupStack();
    // The row answers a finished touch only, after the tutorial, and only while the encyclopedia
    // is the top popup; with the close-up already over it, another touch does nothing. The empty
    // check must come before back().
    if (type != qm::TouchEventType::ENDED ||
        !GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH) ||
        stack.empty() || stack.back() != POPUP_ENCYCLOPEDIA) {
        return;
    }
    // Holds the row until the handler ends, because newMark_ is still read after the popup manager
    // has been called.
    const qm::RefPtr<qm::Widget> keep(this);
    GameSound::getShareGameSound()->fnPlaySoundEffect("sound/touch2", 100);
    popups->fnGamePopupCloserLook(pet_);
    // Hidden on the first touch that gets this far, whether or not the close-up opened.
    if (newMark_ && newMark_->isVisible()) {
        newMark_->setVisible(false);
    }
}
