// The player's hands on the board: lifting a pet, dragging it and dropping it to merge, move, swap
// or sell it; a tap on a gift box opens it.
#include <string>
#include <utility>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/draw/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/storage/SettingsStore.h"
#include "game/board/GamePlayMerge.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMgr.h"
#include "game/platform/GameNativeBridge.h"
#include "game/player/GameUserData.h"
#include "game/player/Saturating.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameSound.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

// A factor on the cell's baseScale, not a scale of its own: a pet resting at 0.5 is held at 0.65.
constexpr float kLiftScale = 1.3f;
// A share of the tile's height: on a tile 100 high the pet rests at y 20.
constexpr float kPetAnchorHeight = 0.2f;
constexpr float kLiftedZ = 1.0f;
constexpr float kRestingZ = 0.0f;
constexpr int kMergeVolume = 100;
constexpr int kGiftBoxVolume = 120;
constexpr int kBinVolume = 100;
constexpr int kMoneyVolume = 100;
// The sale times belong together: the fade ends at 0.5 + 1.0 = 1.5 s, just as the rise does, and
// the hidden pop-up is removed 0.5 s later, at 2.0 s.
constexpr float kSaleRise = 150.0f;
constexpr float kSaleRiseTime = 1.5f;
constexpr float kSaleLinger = 0.5f;
constexpr float kSaleFadeDelay = 0.5f;
constexpr float kSaleFadeTime = 1.0f;
constexpr float kSaleIconGap = 10.0f;
constexpr const char* kCoinFont = "fonts/quorlet.fnt";
// The gift box's opening animation and the mission and achievement kinds the drops count for.
constexpr const char* kBoxOpenAnimation = "action_open";
constexpr int kMissionMerge = 3;
constexpr int kAchievementMerge = 2;
constexpr int kAchievementSale = 3;

// The drawn parts of a pet that follow its draw order: the skeleton, the badge with its children
// and the children of the coin pop-up.
void setPetGlobalZ(tagMERGETILEINFO* cell, float z) {
    if (cell->petSkeleton) {
        cell->petSkeleton->setGlobalZOrder(z);
    }
    if (cell->numberBadge) {
        cell->numberBadge->setGlobalZOrder(z);
        for (qm::Node* child : cell->numberBadge->getChildren()) {
            child->setGlobalZOrder(z);
        }
    }
    if (cell->coinPopup) {
        for (qm::Node* child : cell->coinPopup->getChildren()) {
            child->setGlobalZOrder(z);
        }
    }
}

bool tutorialAt(eTUTORIAL_NUM step) {
    return GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialProgressCheck(step);
}

}  // namespace

// Undoes what lifting and dragging did to the drawing: position, scale, draw order and shadow. The
// cell's pet is not touched, so this cancels a drag without changing the board.
void GamePlayMerge::fnPutPetBack(tagMERGETILEINFO* cell) {
    if (cell == nullptr || !cell->petSkeleton || !cell->tileNode) {
        return;
    }
    const qm::Size tile = cell->tileNode->getContentSize();
    cell->petSkeleton->setPosition(tile.width / 2.0f, tile.height * kPetAnchorHeight);
    cell->petSkeleton->setScale(cell->baseScale);
    setPetGlobalZ(cell, kRestingZ);
    if (cell->shadow) {
        cell->shadow->setVisible(true);
    }
}

void GamePlayMerge::fnPutAllPetsBack() {
    for (const auto& cell : tileInfoList_) {
        if (cell->fnIsOpen() && cell->pet != nullptr) {
            fnPutPetBack(cell.get());
        }
    }
}

void GamePlayMerge::fnLiftOrder(tagMERGETILEINFO* cell) {
    setPetGlobalZ(cell, kLiftedZ);
}

// Ends a drag by forgetting the held cell and lowering the open cells to the resting draw order.
// Positions and scales stay as they are, so a pet that was moved but not dropped anywhere needs
// fnPutPetBack first.
void GamePlayMerge::fnDropReset() {
    draggedCell_ = nullptr;
    bool anyOpen = false;
    for (const auto& cell : tileInfoList_) {
        if (cell->fnIsOpen()) {
            anyOpen = true;
            setPetGlobalZ(cell.get(), kRestingZ);
        }
    }
    if (anyOpen) {
        fnFullSlotCheck();
    }
}

// Without a held cell the lights go out on the whole board, which covers a drag that was cancelled
// midway. With one, the cells of the same number are enough, since fnTouchBegin lit no others.
void GamePlayMerge::fnStopBackLights(tagMERGETILEINFO* dragged) {
    const int number = dragged != nullptr ? dragged->fnPetNumber() : -1;
    for (const auto& cell : tileInfoList_) {
        if (cell.get() == dragged || cell->pet == nullptr) {
            continue;
        }
        if (dragged == nullptr || cell->fnPetNumber() == number) {
            cell->fnBackLightStop();
        }
    }
}

void GamePlayMerge::fnTouchBegin(qm::Touch* touch) {
    if (title_ || !tutorialAt(TUTORIAL_STEP_13)) {
        return;
    }
    if (fnPopupOpen()) {
        fnPutAllPetsBack();
        return;
    }
    // A second touch cannot take over while a cell is held. This also covers a gift box that waits
    // as the dragged cell.
    if (draggedCell_ != nullptr) {
        return;
    }
    draggedCell_ = fnFindTileInfoAtTouch(touch);
    // Start of the steps that fnTouchMove adds up; without it the first move would jump by the
    // distance from an older touch.
    lastTouchX_ = touch->getLocation().x;
    lastTouchY_ = touch->getLocation().y;
    // A cell whose gift box is being opened stays out of reach until its pet has landed: moving the
    // drawn pet away would leave the opening without its end.
    if (draggedCell_ != nullptr && (!draggedCell_->petSkeleton || draggedCell_->busy)) {
        draggedCell_ = nullptr;
    }
    if (draggedCell_ != nullptr) {
        draggedCell_->petSkeleton->setScale(draggedCell_->baseScale * kLiftScale);
        if (draggedCell_->shadow) {
            draggedCell_->shadow->setVisible(false);
        }
        const int number = draggedCell_->fnPetNumber();
        for (const auto& cell : tileInfoList_) {
            // Lights up the cells that the held pet could merge with; fnStopBackLights puts them
            // out when the touch ends.
            if (cell.get() != draggedCell_ && cell->pet != nullptr && cell->fnPetNumber() == number) {
                cell->fnBackLightAction();
            }
        }
    }
    qm::log("### touch begin ###");
}

void GamePlayMerge::fnTouchMove(qm::Touch* touch) {
    if (title_ || !tutorialAt(TUTORIAL_STEP_13) || draggedCell_ == nullptr) {
        return;
    }
    // The held cell has lost its pet in the meantime, so there is nothing left to drag.
    if (draggedCell_->pet == nullptr) {
        draggedCell_ = nullptr;
        return;
    }
    const int number = draggedCell_->fnPetNumber();
    qm::SkeletonAnimation* skeleton = draggedCell_->petSkeleton.get();
    // Gift boxes and inert pets stay in place but remain the dragged cell, so that fnTouchEnd can
    // still treat the touch as a tap on them.
    if (number != kPetGiftBox && number != kPetInert && skeleton != nullptr &&
        skeleton->getParent() != nullptr) {
        qm::Node* parent = skeleton->getParent();
        const qm::Vec2 location = touch->getLocation();
        const qm::Vec2 delta(location.x - lastTouchX_, location.y - lastTouchY_);
        // The step is added in world space, where the touch is measured, and then turned into the
        // parent's space, so the pet keeps pace with the finger even under a scaled parent. Using
        // steps rather than the touch point itself keeps the pet from jumping to the finger at the
        // first move.
        const qm::Vec2 world = parent->convertToWorldSpace(skeleton->getPosition()) + delta;
        skeleton->setPosition(parent->convertToNodeSpace(world));
        lastTouchX_ = location.x;
        lastTouchY_ = location.y;
        // The pet is raised here and not in fnTouchBegin, so a touch that does not move leaves the
        // draw order alone.
        fnLiftOrder(draggedCell_);
    }
    // A popup that opens during the drag cancels it: the pets go back, and with draggedCell_ empty
    // the later fnTouchEnd finds nothing to drop.
    if (fnPopupOpen()) {
        draggedCell_ = nullptr;
        fnPutAllPetsBack();
        fnFullSlotCheck();
    }
}

// After the tutorial a drop can sell, move, merge or swap; before that a held pet can only merge
// with its equal or go back. The drop helpers save and reset by themselves, while the paths that
// end here call fnDropReset directly.
void GamePlayMerge::fnTouchEnd(qm::Touch* touch) {
    if (title_) {
        return;
    }
    tagMERGETILEINFO* dragged = draggedCell_;
    if (dragged != nullptr && dragged->petSkeleton) {
        dragged->petSkeleton->setScale(dragged->baseScale);
    }
    // Must run before the drop, because the lights are found by the held pet's number and a drop
    // can empty the held cell or give it another pet.
    fnStopBackLights(dragged);

    if (fnTutorialFinished()) {
        if (dragged == nullptr || dragged->pet == nullptr || dragged->fnPetNumber() == kPetInert) {
            fnDropReset();
            return;
        }
        if (dragged->fnPetNumber() == kPetGiftBox) {
            GameSound::getShareGameSound()->fnPlaySoundEffect("sound/giftbox", kGiftBoxVolume);
            if (boxOpening_) {
                // The box waits as the dragged cell until the opening box is done.
                return;
            }
            // The opening keeps its own pointer in openingBoxCell_, so the reset that follows may
            // forget the dragged cell.
            fnTapGiftBox(dragged);
            fnDropReset();
            return;
        }
        tagMERGETILEINFO* target = fnFindTileInfoAtTouch(touch);
        if (target == nullptr) {
            // Outside the cells a drop counts as a sale over the bin; elsewhere the pet returns to
            // its cell.
            if (dragged->tileNode && dragged->petSkeleton &&
                GameUIMgr::getShareGameUIMgr()->fnGarbageClashAtTouch(touch)) {
                fnSellPet(dragged, touch->getLocation());
            } else {
                fnPutPetBack(dragged);
            }
            fnDropReset();
            return;
        }
        if (target->busy) {
            // A gift box is being opened there: its drawn pet lands on that cell, so nothing may be
            // dropped on it meanwhile.
            fnPutPetBack(dragged);
            fnDropReset();
            return;
        }
        if (target->pet == nullptr) {
            fnMoveDrop(dragged, target);
        } else if (target->fnPetNumber() == dragged->fnPetNumber()) {
            // On success fnMergeDrop has already saved and reset. On refusal it has changed
            // nothing, so the pet is put back and the drag is closed here.
            if (!fnMergeDrop(dragged, target)) {
                fnPutPetBack(dragged);
                fnMergeBoardSave();
                fnDropReset();
            }
        } else {
            fnSwapDrop(dragged, target);
        }
        return;
    }

    GameTutorialMgr* tutorial = GameTutorialMgr::getShareGameTutorialMgr();
    if (tutorialAt(TUTORIAL_STEP_2)) {
        // While the tutorial's touch lock is on, the touch is used up without moving on to the
        // next step.
        if (!tutorial->getTutorialTouchLock()) {
            tutorial->fnTutorialSetting(TUTORIAL_STEP_3);
        }
        return;
    }
    if (tutorialAt(TUTORIAL_STEP_13) && dragged != nullptr) {
        if (dragged->shadow) {
            dragged->shadow->setVisible(false);
        }
        tagMERGETILEINFO* target = fnFindTileInfoAtTouch(touch);
        // The tutorial accepts just this one kind of drop: a pet on an equal pet in a cell that is
        // not busy. Other drops fall through to the put-back below.
        if (target != nullptr && !target->busy && target->pet != nullptr && dragged->pet != nullptr &&
            target->fnPetNumber() == dragged->fnPetNumber()) {
            // A refused merge (the highest pet) ends like any other drop: put back, saved, reset.
            if (!fnMergeDrop(dragged, target)) {
                fnPutPetBack(dragged);
                fnMergeBoardSave();
                fnDropReset();
            }
            return;
        }
        fnPutPetBack(dragged);
        draggedCell_ = nullptr;
    }
}

// Starts the opening and returns at once; fnOpenBoxEnd follows when the animation's time is over.
// Without a skeleton the cell is noted but no opening starts.
void GamePlayMerge::fnTapGiftBox(tagMERGETILEINFO* cell) {
    openingBoxCell_ = cell;
    if (!cell->petSkeleton) {
        return;
    }
    boxOpening_ = true;
    // Busy keeps the cell out of reach meanwhile: fnTouchBegin will not lift it, fnTouchEnd drops
    // nothing on it and automatic merges leave it out.
    cell->busy = true;
    qm::TrackEntry* entry = cell->petSkeleton->setAnimation(0, kBoxOpenAnimation, false);
    // Without a track entry the length is 0, so fnOpenBoxEnd is still called instead of the
    // opening hanging.
    const float length = entry != nullptr ? entry->getAnimationEnd() : 0.0f;
    runAction(qm::Sequence::create({qm::DelayTime::create(length).get(),
                                    qm::CallFunc::create([this] { fnOpenBoxEnd(); }).get()})
                  .get());
}

// The target takes the next number and the dragged cell is emptied: 4 dropped on 4 leaves 5 in the
// target. Returns false before changing anything when there is no next pet, and the caller then
// has to put the dragged pet back.
bool GamePlayMerge::fnMergeDrop(tagMERGETILEINFO* dragged, tagMERGETILEINFO* target) {
    tagPETDATA* next = GameData::getShareGameData()->fnFindPetDataAtIndex(
        static_cast<ePET_NUMBER>(target->fnPetNumber() + 1));
    if (next == nullptr) {
        return false;
    }
    GameSound::getShareGameSound()->fnPlaySoundEffect("sound/merge", kMergeVolume);
    target->pet = next;
    // The discovered flag is read before fnDiscoverPet runs, so the tutorial moves on according to
    // the state before this merge.
    if (!next->discovered && !fnTutorialFinished() && tutorialAt(TUTORIAL_STEP_13)) {
        GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialSetting(TUTORIAL_STEP_14);
    }
    fnDiscoverPet(next);
    GameUserData::getShareGameUserData()->fnUpgradeEXP(next->mergeEXP);
    target->fnPetRebuild();
    fnAchievementCountUpdateAtPet(next);
    GameUIMgr::getShareGameUIMgr()->setUpdateCashPerSecond(true);
    // Comes after the pet is set and rebuilt, because the pop-up shows the new pet's coin value
    // and is attached to its skeleton.
    fnAddCashExpress(target);
    target->fnTileEffect();
    dragged->fnPetClear();
    fnDailyMissionConditionCountUpdata(kMissionMerge, 1);
    fnAchievementCountUpdate(kAchievementMerge, 1);
    fnMergeBoardSave();
    fnDropReset();
    return true;
}

void GamePlayMerge::fnMoveDrop(tagMERGETILEINFO* dragged, tagMERGETILEINFO* target) {
    // The pet is kept in a local because the dragged cell is cleared before the target is rebuilt
    // and the achievement counted.
    tagPETDATA* pet = dragged->pet;
    target->pet = pet;
    dragged->fnPetClear();
    target->fnPetRebuild();
    fnAchievementCountUpdateAtPet(pet);
    GameUIMgr::getShareGameUIMgr()->setUpdateCashPerSecond(true);
    fnAddCashExpress(target);
    fnMergeBoardSave();
    fnDropReset();
}

// Both cells get their new pets before either is redrawn: dragging 2 onto 5 leaves 5 in the
// dragged cell and 2 in the target. Rebuilding also replaces a put-back, so none is needed here.
void GamePlayMerge::fnSwapDrop(tagMERGETILEINFO* dragged, tagMERGETILEINFO* target) {
    tagPETDATA* held = dragged->pet;
    dragged->pet = target->pet;
    target->pet = held;
    for (tagMERGETILEINFO* cell : {target, dragged}) {
        cell->fnPetRebuild();
        fnAchievementCountUpdateAtPet(cell->pet);
        GameUIMgr::getShareGameUIMgr()->setUpdateCashPerSecond(true);
        fnAddCashExpress(cell);
    }
    fnMergeBoardSave();
    fnDropReset();
}

// Pays for the pet, counts the sale, empties the cell and shows the amount at the drop point,
// given in world coordinates. The caller ends the drag with fnDropReset.
void GamePlayMerge::fnSellPet(tagMERGETILEINFO* cell, qm::Vec2 world) {
    tagPETDATA* pet = cell->pet;
    if (pet == nullptr) {
        return;
    }
    GameSound::getShareGameSound()->fnPlaySoundEffect("sound/bin", kBinVolume);
    GameUserData* user = GameUserData::getShareGameUserData();
    // An empty sale value is paid and shown as 0, so the sale still goes through.
    const std::string sale = pet->saleValue.empty() ? std::string("0") : pet->saleValue;
    user->fnUpdateCash(sale, true, CashFlow::Sale);

    // The count belongs to the pet's record, not to the cell, and is stored under its number: the
    // third sale of pet 7 writes 3 to Garbage_7 and logs 7_3.
    pet->soldCount = saturating::add(pet->soldCount, 1);
    qm::SettingsStore& store = qm::SettingsStore::shared();
    store.setIntegerForKey(qm::format("Garbage_%d", static_cast<int>(pet->number)), pet->soldCount);
    store.flush();
    const std::string value = qm::format("%d_%d", static_cast<int>(pet->number), pet->soldCount);
    GameNativeBridge::getShareGameNativeBridge()->FirebaseAnalytics_SendLog("Waste_bin", "waste_bin",
                                                                            value.c_str());
    // Emptied before the save below, so the sold pet is not written back into the board string.
    // The local pet pointer stays in use for nothing that the cell owns.
    cell->fnPetClear();

    // The sale amount rises from the drop point.
    qm::RefPtr<qm::Node> popup = fnMakeCoinAmount(sale, kCoinFont, kSaleIconGap);
    // The pop-up becomes a child of the board, so the world point is turned into the board's own
    // space.
    popup->setPosition(convertToNodeSpace(world));
    popup->setVisible(false);
    popup->setGlobalZOrder(kLiftedZ);
    addChild(popup.get());
    popup->runAction(qm::Sequence::create({qm::Show::create().get(),
                                           qm::MoveBy::create(kSaleRiseTime, qm::Vec2(0.0f, kSaleRise)).get(),
                                           qm::Hide::create().get(), qm::DelayTime::create(kSaleLinger).get(),
                                           qm::RemoveSelf::create().get()})
                         .get());
    // The icon and the amount are raised and faded one by one, as the pop-up's own draw order and
    // opacity are not relied on to reach them.
    for (qm::Node* child : popup->getChildren()) {
        child->setGlobalZOrder(kLiftedZ);
        child->setOpacity(255);
        child->runAction(qm::Sequence::create({qm::DelayTime::create(kSaleFadeDelay).get(),
                                               qm::FadeOut::create(kSaleFadeTime).get()})
                             .get());
    }
    GameSound::getShareGameSound()->fnPlaySoundEffect("sound/money", kMoneyVolume);

    fnMergeBoardSave();
    GameUIMgr::getShareGameUIMgr()->setUpdateCashPerSecond(true);
    fnAchievementCountUpdate(kAchievementSale, 1);
}
