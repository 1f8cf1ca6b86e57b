/*
 * Lists the pets on sale, from the player's basic pet up to a fixed highest number, one row object
 * each. fnInit builds the rows, picks at most one pet number for the free offer and scrolls to a
 * useful place. While the tutorial is unfinished, fnTick holds the list still and puts a spotlight
 * on the basic pet's row. The rows are kept in rows_ so that their buttons can be refreshed and
 * the spotlight can find its target.
 */
#include "game/popups/GamePopupAnimalShop.h"

#include <algorithm>
#include <cstddef>

#include "game/core/GameBase.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupAnimalShopItem.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

constexpr int kTitleText = 441;
constexpr int kHighestListed = 27;
constexpr int kFreeOfferFrom = 6;
constexpr int kFreeOfferBelow = 3;
constexpr int kFreePetFrames = 3;
constexpr std::size_t kTutorialItem = 2;
constexpr std::size_t kFirstJumpTarget = 3;
constexpr float kTutorialListDrop = 40.0f;
constexpr float kTutorialHintAbove = 70.0f;
constexpr float kTutorialDrawOrder = 1.0f;
constexpr float kTutorialHandDrawOrder = 2.0f;
constexpr int kTutorialHandZOrder = 11;
constexpr float kTutorialHandHeightShare = 0.3f;

bool tutorialFinished() {
    return GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH);
}

void jumpToMiddle(qm::ListView* list, std::size_t item) {
    list->jumpToItem(item, qm::Vec2(0.5f, 0.5f), qm::Vec2(0.5f, 0.5f));
}

}  // namespace

GamePopupAnimalShop::GamePopupAnimalShop() {
    fnCreateCurtain();
    fnCreatePopupBG(GameData::getShareGameData()->fnFindLanguageByIndex(kTitleText), qm::Size(595, 915),
                    qm::Color3B{230, 230, 230}, 109, qm::Color3B{183, 50, 81});
    fnCreateScroll(qm::Size(520, 733), qm::Vec2(298, 403), 16, qm::ScrollView::Direction::VERTICAL);
}

void GamePopupAnimalShop::CBCloseBtn(qm::Ref* sender, qm::TouchEventType type) {
    fnButtonEvent(sender, type, [this] { fnCloseSelf(); });
}

// Empties the list and the row references together, so that no row from an earlier fnInit is
// refreshed or spotlighted.
void GamePopupAnimalShop::fnClearRows() {
    if (qm::ListView* list = getList()) {
        list->removeAllItems();
    }
    rows_.clear();
}

void GamePopupAnimalShop::fnInit() {
    fnClearRows();
    if (qm::Button* close = getCloseBtn()) {
        close->addTouchEventListener([this](qm::Ref* s, qm::TouchEventType t) { CBCloseBtn(s, t); });
    }
    qm::ListView* list = getList();
    if (list == nullptr) {
        return;
    }
    GameData* data = GameData::getShareGameData();
    const tagPETDATA* highest = data->fnMaximumOpenPetData();
    const int r = GameMath::fnRandom(0, 2);
    const int basic = GameUserData::getShareGameUserData()->getPetNumber();
    // The free pet lies a few numbers below the highest discovered one: with highest 10 and r 1 it
    // is 10 - 3 - 1 = 6. Below 6, or with no discovered pet, -1 means no offer. A number under the
    // basic pet gets no row, so the offer then does not appear.
    const int freeNumber =
        highest != nullptr && highest->number >= kFreeOfferFrom ? highest->number - kFreeOfferBelow - r : -1;

    std::size_t jumpTarget = 0;
    const std::vector<tagPETDATA*> pets = data->fnGetPetData();
    for (std::size_t t = 0; t < pets.size(); ++t) {
        tagPETDATA* pet = pets[t];
        if (pet->number == PET_NUMBER_INERT || pet->number == PET_NUMBER_SPECIAL_BOX || pet->number < basic ||
            pet->number > kHighestListed) {
            continue;
        }
        qm::RefPtr<GamePopupAnimalShopItem> row = GamePopupAnimalShopItem::create();
        const GamePopupAnimalShopItem::eROW_RESULT result =
            row->fnInit(this, list, pet, highest, pet->number == freeNumber);
        // A row without a result is dropped here and never reaches rows_.
        if (result == GamePopupAnimalShopItem::ROW_NONE) {
            continue;
        }
        // Each active row overwrites the target, so the last one in table order wins.
        if (result == GamePopupAnimalShopItem::ROW_ACTIVE) {
            jumpTarget = t;
        }
        rows_.push_back(std::move(row));
    }

    // The target counts table positions, skipped rows included, as the shop always has.
    if (!tutorialFinished()) {
        jumpToMiddle(list, kTutorialItem);
        // fnTick places the list relative to this position, so it must be taken after the jump.
        listPosition_ = list->getInnerContainerPosition();
    } else if (jumpTarget >= kFirstJumpTarget) {
        jumpToMiddle(list, jumpTarget);
    }
}

// Moves the tutorial on from step 9 to step 10. In step 9 it waits until the body has no running
// actions, because the spotlight is measured from where the row stands. Setting step 10 right
// after creating the overlay makes later calls return early, so it is built once and stays. Any
// other step removes it.
void GamePopupAnimalShop::fnTick() {
    if (tutorialFinished()) {
        return;
    }
    if (qm::ListView* list = getList()) {
        // Measured from the saved position, not the current one, so the 40 units do not add up
        // over calls and any scrolling by the player is undone.
        list->setInnerContainerPosition(listPosition_ - qm::Vec2(0, kTutorialListDrop));
    }
    GameTutorialMgr* tutorial = GameTutorialMgr::getShareGameTutorialMgr();
    const eTUTORIAL_NUM step = tutorial->getTutorialNum();
    if (step == TUTORIAL_STEP_10) {
        return;
    }
    if (step != TUTORIAL_STEP_9) {
        fnTutorialOverlayRemove();
        return;
    }
    if (getBody() != nullptr && getBody()->getNumberOfRunningActions() > 0) {
        return;
    }
    fnTutorialOverlayCreate();
    tutorial->fnTutorialSetting(TUTORIAL_STEP_10);
}

// Removes an earlier overlay first, so there is at most one, and creates none when the basic pet
// has no row.
void GamePopupAnimalShop::fnTutorialOverlayCreate() {
    fnTutorialOverlayRemove();
    const auto row =
        std::find_if(rows_.begin(), rows_.end(), [](const qm::RefPtr<GamePopupAnimalShopItem>& item) {
            return item->getPetData() != nullptr && item->getPetData()->number == PET_NUMBER_BASIC;
        });
    if (row == rows_.end()) {
        return;
    }
    const qm::Size size = (*row)->getContentSize();
    // Both corners go through world space into the popup's own space, so the hole follows the
    // list's scroll position and any scaling in between.
    const qm::Vec2 lowerLeft = convertToNodeSpace((*row)->convertToWorldSpace(qm::Vec2(0, 0)));
    const qm::Vec2 upperRight =
        convertToNodeSpace((*row)->convertToWorldSpace(qm::Vec2(size.width, size.height)));
    const qm::Rect hole(lowerLeft.x, lowerLeft.y, upperRight.x - lowerLeft.x, upperRight.y - lowerLeft.y);
    tutorialOverlay_ = GameTutorialSpotlight::create(hole, getContentSize());
    tutorialOverlay_->fnAddHint("tuto_tab", qm::Vec2(0.5f, 1),
                                qm::Vec2(hole.midX(), hole.maxY() + kTutorialHintAbove));
    tutorialOverlay_->fnSetDrawOrder(kTutorialDrawOrder);
    addChild(tutorialOverlay_.get());
    if (qm::RefPtr<qm::Sprite> hand = GameTutorialSpotlight::fnCreateHand()) {
        hand->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        // On the hole's right edge, 0.3 of its height up: a bottom of 100 and a height of 200 give
        // 160.
        hand->setPosition(qm::Vec2(hole.maxX(), hole.minY() + kTutorialHandHeightShare * hole.size.height));
        // Above the dimmed screen, which the hand points across.
        hand->setGlobalZOrder(kTutorialHandDrawOrder);
        tutorialOverlay_->addChild(hand.get(), kTutorialHandZOrder);
        GameTutorialSpotlight::fnWave(hand.get());
    }
}

void GamePopupAnimalShop::fnTutorialOverlayRemove() {
    if (tutorialOverlay_) {
        tutorialOverlay_->removeFromParentAndCleanup(true);
        tutorialOverlay_.reset();
    }
}

// Starts a short countdown in GameBase for the pet's creation and leaves the shop open.
void GamePopupAnimalShop::fnCompleteWatchRewardADS() {
    GameBase::getShareGameBase()->setPetCreateCountDown(kFreePetFrames);
}

void GamePopupAnimalShop::fnBtnUpdate() {
    for (const qm::RefPtr<GamePopupAnimalShopItem>& row : rows_) {
        row->fnBtnUpdate();
    }
}
