#include "game/popups/GamePopupAnimalShop.h"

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
        if (result == GamePopupAnimalShopItem::ROW_NONE) {
            continue;
        }
        if (result == GamePopupAnimalShopItem::ROW_ACTIVE) {
            jumpTarget = t;
        }
        rows_.push_back(std::move(row));
    }

    // The target counts table positions, skipped rows included, as the shop always has.
    if (!tutorialFinished()) {
        jumpToMiddle(list, kTutorialItem);
        listPosition_ = list->getInnerContainerPosition();
    } else if (jumpTarget >= kFirstJumpTarget) {
        jumpToMiddle(list, jumpTarget);
    }
}

void GamePopupAnimalShop::fnTick() {
    if (tutorialFinished()) {
        return;
    }
    if (qm::ListView* list = getList()) {
        list->setInnerContainerPosition(listPosition_ - qm::Vec2(0, kTutorialListDrop));
    }
}

void GamePopupAnimalShop::fnCompleteWatchRewardADS() {
    GameBase::getShareGameBase()->setPetCreateCountDown(kFreePetFrames);
}

void GamePopupAnimalShop::fnBtnUpdate() {
    for (const qm::RefPtr<GamePopupAnimalShopItem>& row : rows_) {
        row->fnBtnUpdate();
    }
}
