// The board's frame: the bin highlight, the drag against opening popups, the busy marks of gift
// boxes, the pets' payouts, the auto-merge countdown and the idle hint.
#include "engine/actions/Actions.h"
#include "engine/draw/Sprite.h"
#include "game/board/GamePlayMerge.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMgr.h"
#include "game/player/GameUserData.h"
#include "game/toolkit/GameSound.h"

namespace {

constexpr float kBinDragScale = 1.25f;
constexpr float kBinRestScale = 1.0f;
constexpr int kMoneyVolume = 100;
// The hint waits for this many idle seconds (the root caps the idle time there).
constexpr float kIdleHintDelay = 5.0f;
// Without any pet to point at the hint is tried again this much later.
constexpr float kIdleRetryTimer = 3.0f;
constexpr float kHintMoveTime = 1.0f;
constexpr unsigned kHintMoves = 4;
constexpr float kHintPause = 5.0f;

}  // namespace

void GamePlayMerge::fnTick(float dt) {
    if (!fnTutorialFinished()) {
        return;
    }
    const float binScale = draggedCell_ != nullptr ? kBinDragScale : kBinRestScale;
    if (binScale != binHighlightScale_) {
        binHighlightScale_ = binScale;
        GameUIMgr::getShareGameUIMgr()->fnGarbageScale(binScale);
    }

    fnPopupDragReset();

    const bool popupOpen = fnPopupOpen();
    bool paid = false;
    for (const auto& cell : tileInfoList_) {
        if (!cell->fnIsOpen() || cell->pet == nullptr) {
            continue;
        }
        if (!boxOpening_ && !popupOpen) {
            cell->busy = false;
        }
        const int number = cell->fnPetNumber();
        if (number != kPetInert && number != kPetGiftBox && fnCashPayout(cell.get(), dt)) {
            paid = true;
        }
    }
    if (paid) {
        // One save time for the frame's payouts, however many pets paid.
        GameUserData::getShareGameUserData()->fnMergeTimeSave();
        GameSound::getShareGameSound()->fnPlaySoundEffect("sound/money", kMoneyVolume);
    }

    fnIdleHint(fnAutoMergeCountDown(dt));
}

// Acts once per popup: dragResetForPopup_ is set after the reset and cleared on the first call
// that finds no popup open.
void GamePlayMerge::fnPopupDragReset() {
    if (!fnPopupOpen()) {
        dragResetForPopup_ = false;
        return;
    }
    if (dragResetForPopup_) {
        return;
    }
    draggedCell_ = nullptr;
    fnPutAllPetsBack();
    for (const auto& cell : tileInfoList_) {
        if (cell->fnIsOpen()) {
            cell->fnBackLightStop();
        }
    }
    dragResetForPopup_ = true;
}

void GamePlayMerge::fnHideIdleHint() {
    if (hintHand_ && hintHand_->isVisible()) {
        hintHand_->stopAllActions();
        hintHand_->setVisible(false);
    }
    hintShown_ = false;
    GameUIMgr::getShareGameUIMgr()->fnNotActionHandAction(false);
}

void GamePlayMerge::fnIdleHint(bool autoMergeCounting) {
    GameBase* root = GameBase::getShareGameBase();
    if (!autoMergeCounting || root->getNotActionTimer() < kIdleHintDelay) {
        fnHideIdleHint();
        return;
    }
    if (hintShown_) {
        return;
    }
    const auto groups = fnAutoMergeGroups(true);
    if (groups.empty()) {
        // Puts the idle time back to 3, below the 5 the hint needs, so the groups are searched
        // again once it has grown by 2.
        root->setNotActionTimer(kIdleRetryTimer);
        return;
    }
    // The highest pet number that has a pair, even when the automatic merge takes a lower one.
    const tagTILE_CLASSIFICATION* pair = nullptr;
    // Walks from the back and skips groups of one: with group sizes 2, 3, 1 the middle group is
    // taken.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        if ((*it)->cells.size() >= 2) {
            pair = it->get();
            break;
        }
    }
    const tagMERGETILEINFO* a = pair != nullptr ? pair->cells[0] : nullptr;
    const tagMERGETILEINFO* b = pair != nullptr ? pair->cells[1] : nullptr;
    if (a != nullptr && b != nullptr && a->tileNode && b->tileNode) {
        if (hintHand_) {
            const qm::Vec2 from = a->tileNode->getPosition();
            const qm::Vec2 to = b->tileNode->getPosition();
            hintHand_->stopAllActions();
            hintHand_->setPosition(from);
            // One stroke is a 1 s slide and a jump back. Four strokes and the 5 s pause make a
            // round of 9 s.
            qm::RefPtr<qm::Sequence> stroke = qm::Sequence::create(
                {qm::MoveTo::create(kHintMoveTime, to).get(), qm::Place::create(from).get()});
            hintHand_->runAction(
                qm::RepeatForever::create(
                    qm::Sequence::create({qm::Show::create().get(),
                                          qm::Repeat::create(stroke.get(), kHintMoves).get(),
                                          qm::Hide::create().get(), qm::DelayTime::create(kHintPause).get()})
                        .get())
                    .get());
        }
    } else if (!root->getFullSlotCheck()) {
        GameUIMgr::getShareGameUIMgr()->fnNotActionHandAction(true);
    }
    // Set even when no hint could be shown, so the groups are not searched on each tick.
    // fnHideIdleHint clears it when the idle time ends.
    hintShown_ = true;
}
