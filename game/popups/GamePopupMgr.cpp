#include "game/popups/GamePopupMgr.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/core/GameBase.h"
#include "game/platform/GameADSMgr.h"
#include "game/platform/GameConfig.h"
#include "game/platform/GameNativeBridge.h"
#include "game/popups/GamePopupActiveRandomBuff.h"
#include "game/popups/GamePopupBase.h"
#include "game/popups/GamePopupCloserLook.h"
#include "game/popups/GamePopupEncyclopedia.h"
#include "game/popups/GamePopupMission.h"
#include "game/popups/GamePopupNewPetOpen.h"
#include "game/popups/GamePopupRandomBuff.h"
#include "game/tables/GameDataTypes.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

qm::RefPtr<GamePopupMgr>& shared() {
    static qm::RefPtr<GamePopupMgr> instance;
    return instance;
}

constexpr int kPopupMgrZOrder = 2000;

bool tutorialFinished() {
    return GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH);
}

}  // namespace

template <class T>
T* GamePopupMgr::fnPreparePopup(ePOPUP_NUMBER number, const std::function<void(T&)>& onBuild) {
    if (number == POPUP_NONE || (!stack_.empty() && stack_.back() == number)) {
        return nullptr;
    }
    GamePopupBase* popup = fnFindPopup(number);
    if (popup == nullptr) {
        qm::RefPtr<T> made = qm::make<T>();
        if (onBuild) {
            onBuild(*made);
        }
        made->setPopupNumber(number);
        addChild(made.get());
        popup = made.get();
        slots_[number] = std::move(made);
    }
    if (popup->getCloseAction()) {
        return nullptr;
    }
    return dynamic_cast<T*>(popup);
}

GamePopupMgr* GamePopupMgr::getShareGamePopupMgr() {
    if (!shared()) {
        shared() = qm::make<GamePopupMgr>();
        GameBase::getShareGameBase()->addChild(shared().get(), kPopupMgrZOrder);
    }
    return shared().get();
}

void GamePopupMgr::destroyShareGamePopupMgr() {
    qm::RefPtr<GamePopupMgr> manager = std::move(shared());
    if (manager) {
        manager->fnPopupDestroy();
        manager->removeFromParentAndCleanup(true);
    }
}

GamePopupMgr::GamePopupMgr() {
    GameImageMgr* images = GameImageMgr::getShareGameImageMgr();
    images->fnImageFileReadPlist("img/popup/popup_01.plist", "img/popup/popup_01.png");
    images->fnImageFileReadPlist("img/popup/popup_02.plist", "img/popup/popup_02.png");
}

GamePopupMgr::~GamePopupMgr() {
    fnPopupDestroy();
}

GamePopupBase* GamePopupMgr::fnFindPopup(int number) const {
    const auto slot = slots_.find(number);
    return slot == slots_.end() ? nullptr : slot->second.get();
}

GamePopupBase* GamePopupMgr::fnOpenPopup(ePOPUP_NUMBER number) {
    GamePopupBase* popup = fnPreparePopup<GamePopupBase>(number);
    if (popup == nullptr) {
        return nullptr;
    }
    popup->setVisible(true);
    fnPushPopup(number);
    return popup;
}

void GamePopupMgr::fnPushPopup(ePOPUP_NUMBER number) {
    stack_.push_back(number);
    fnZOrderValue();
}

void GamePopupMgr::fnGamePopupAnimalShop() {
    fnOpenPopup(POPUP_ANIMAL_SHOP);
}

void GamePopupMgr::fnGamePopupEncyclopedia() {
    GamePopupEncyclopedia* popup = fnPreparePopup<GamePopupEncyclopedia>(POPUP_ENCYCLOPEDIA);
    if (popup == nullptr) {
        return;
    }
    popup->setVisible(true);
    popup->fnInit();
    fnPushPopup(POPUP_ENCYCLOPEDIA);
}

void GamePopupMgr::fnGamePopupAnimalUpgrade(tagPETDATA* pet, qm::Vec2 /*position*/) {
    if (pet != nullptr) {
        fnOpenPopup(POPUP_ANIMAL_UPGRADE);
    }
}

void GamePopupMgr::fnGamePopupNewPetOpen(tagPETDATA* pet) {
    if (pet == nullptr || (!stack_.empty() && stack_.back() == POPUP_NEW_PET_OPEN)) {
        return;
    }
    // Every fifth pet number up to 30 has a Play Games achievement of its own.
    if (pet->number > 0 && pet->number <= 30 && pet->number % 5 == 0) {
        const std::string key = qm::format("PlayGamesAchievementNewPet%d", static_cast<int>(pet->number));
        GameNativeBridge::getShareGameNativeBridge()->fnAchievementUnLock(
            GameConfig::getShareGameConfig()->fnGetValue(key));
    }
    GamePopupNewPetOpen* popup = fnPreparePopup<GamePopupNewPetOpen>(POPUP_NEW_PET_OPEN);
    if (popup == nullptr) {
        return;
    }
    popup->setVisible(true);
    popup->fnInit(pet);
    fnPushPopup(POPUP_NEW_PET_OPEN);
    GameBase::getShareGameBase()->setEncyclopediaNewOpen(true);
}

void GamePopupMgr::fnGamePopupLevelUp(tagLEVELDATA* level) {
    if (level != nullptr) {
        fnOpenPopup(POPUP_LEVEL_UP);
    }
}

void GamePopupMgr::fnGamePopupAddField() {
    fnOpenPopup(POPUP_ADD_FIELD);
}

void GamePopupMgr::fnGamePopupFieldFull() {
    fnOpenPopup(POPUP_FIELD_FULL);
}

void GamePopupMgr::fnGamePopupOption() {
    fnOpenPopup(POPUP_OPTION);
}

void GamePopupMgr::fnGamePopupGooglePlay() {
    fnOpenPopup(POPUP_GOOGLE_PLAY);
}

void GamePopupMgr::fnGamePopupMission(eMISSION_OPEN_TYPE type) {
    GamePopupMission* popup = fnPreparePopup<GamePopupMission>(POPUP_MISSION);
    if (popup == nullptr) {
        return;
    }
    popup->setVisible(true);
    popup->fnInit();
    popup->fnShow(type);
    fnPushPopup(POPUP_MISSION);
}

void GamePopupMgr::fnGamePopupRandomBuff(eBUFF_KIND kind) {
    GamePopupRandomBuff* popup = fnPreparePopup<GamePopupRandomBuff>(
        POPUP_RANDOM_BUFF, [kind](GamePopupRandomBuff& made) { made.fnInit(kind); });
    if (popup == nullptr) {
        return;
    }
    popup->setVisible(true);
    fnPushPopup(POPUP_RANDOM_BUFF);
}

void GamePopupMgr::fnGamePopupActiveRandomBuff(eBUFF_KIND kind) {
    GamePopupActiveRandomBuff* popup = fnPreparePopup<GamePopupActiveRandomBuff>(
        POPUP_ACTIVE_RANDOM_BUFF, [kind](GamePopupActiveRandomBuff& made) { made.fnInit(kind); });
    if (popup == nullptr) {
        return;
    }
    popup->setVisible(true);
    fnPushPopup(POPUP_ACTIVE_RANDOM_BUFF);
}

void GamePopupMgr::fnGamePopupCloserLook(tagPETDATA* pet) {
    if (pet == nullptr) {
        return;
    }
    GamePopupCloserLook* popup = fnPreparePopup<GamePopupCloserLook>(
        POPUP_CLOSER_LOOK, [pet](GamePopupCloserLook& made) { made.fnInit(pet); });
    if (popup == nullptr) {
        return;
    }
    popup->setVisible(true);
    fnPushPopup(POPUP_CLOSER_LOOK);
}

void GamePopupMgr::fnGamePopupWelcome(const std::string& earnings) {
    if (earnings.empty() || earnings == "0") {
        return;
    }
    fnOpenPopup(POPUP_WELCOME);
}

void GamePopupMgr::fnGamePopupTutorial() {
    fnOpenPopup(POPUP_TUTORIAL);
}

void GamePopupMgr::fnGamePopupExit() {
    fnOpenPopup(POPUP_EXIT);
}

void GamePopupMgr::fnEraseFirst(int number) {
    const auto entry = std::find(stack_.begin(), stack_.end(), number);
    if (entry != stack_.end()) {
        stack_.erase(entry);
    }
}

void GamePopupMgr::fnClosePopup(int number) {
    if (stack_.empty()) {
        return;
    }
    if (std::find(stack_.begin(), stack_.end(), number) == stack_.end()) {
        fnZOrderValue();
        return;
    }
    if (const qm::RefPtr<GamePopupBase> popup{fnFindPopup(number)}) {
        popup->setVisible(false);
    }
    fnEraseFirst(number);
    fnZOrderValue();
}

void GamePopupMgr::fnReleasePopup(int number, bool skipPendingCheck, bool keepStack) {
    if (number == POPUP_NONE) {
        return;
    }
    if (!skipPendingCheck && GameADSMgr::getShareGameADSMgr()->getPopupNumber() == number) {
        return;
    }
    if (!keepStack) {
        std::erase(stack_, number);
    }
    const auto slot = slots_.find(number);
    if (slot == slots_.end()) {
        return;
    }
    qm::RefPtr<GamePopupBase> popup = std::move(slot->second);
    slots_.erase(slot);
    popup->removeFromParentAndCleanup(true);
    released_.push_back(std::move(popup));
}

void GamePopupMgr::fnZOrderValue() {
    const std::size_t top = stack_.size() - 1;
    for (std::size_t i = 0; i < stack_.size(); ++i) {
        if (GamePopupBase* popup = fnFindPopup(stack_[i])) {
            popup->setLocalZOrder(static_cast<int>(i));
            popup->setTouchEnabled(i == top);
            popup->fnScrollEnable();
        }
    }
}

bool GamePopupMgr::fnBackKey() {
    if (!tutorialFinished()) {
        return false;
    }
    if (stack_.empty()) {
        fnGamePopupExit();
        return false;
    }
    const int top = stack_.back();
    if (top == POPUP_RANDOM_BUFF) {
        if (auto* offer = dynamic_cast<GamePopupRandomBuff*>(fnFindPopup(POPUP_RANDOM_BUFF))) {
            const qm::RefPtr<GamePopupBase> keep(offer);
            offer->fnBackKey();
        }
        return true;
    }
    if (top == POPUP_ANIMAL_UPGRADE) {
        // The upgrade popup closes through its own close button, which comes with the popup itself.
        return true;
    }
    if (const qm::RefPtr<GamePopupBase> popup{fnFindPopup(top)}) {
        popup->setVisible(false);
    }
    stack_.pop_back();
    fnZOrderValue();
    return true;
}

void GamePopupMgr::fnOutSideTocuhClose(qm::Vec2 /*point*/) {
    if (stack_.empty()) {
        return;
    }
    if (stack_.back() == POPUP_CLOSER_LOOK) {
        if (const qm::RefPtr<GamePopupBase> popup{fnFindPopup(POPUP_CLOSER_LOOK)}) {
            popup->setVisible(false);
        }
        fnEraseFirst(POPUP_CLOSER_LOOK);
    }
    fnZOrderValue();
}

void GamePopupMgr::fnTick(float /*dt*/) {
    released_.clear();
}

void GamePopupMgr::fnGamePopupGooglePlayUpdate() {}

void GamePopupMgr::fnCompleteWatchRewardADS(int number) {
    GamePopupBase* popup = fnFindPopup(number);
    if (number == POPUP_ANIMAL_UPGRADE) {
        if (popup != nullptr) {
            popup->fnCompleteWatchRewardADS();
        }
        return;
    }
    if (popup != nullptr) {
        popup->fnCompleteWatchRewardADS();
    }
    fnClosePopup(number);
}

void GamePopupMgr::fnPopupDestroy() {
    for (auto& [number, popup] : slots_) {
        popup->removeFromParentAndCleanup(true);
    }
    slots_.clear();
    stack_.clear();
    released_.clear();
}

void GamePopupMgr::fnAllClosePopup() {
    if (!tutorialFinished()) {
        return;
    }
    qm::log("### all close popup count = %d ###", static_cast<int>(stack_.size()));
    while (!stack_.empty()) {
        const int bottom = stack_.front();
        if (const qm::RefPtr<GamePopupBase> popup{fnFindPopup(bottom)}) {
            popup->setVisible(false);
        }
        stack_.erase(stack_.begin());
    }
}

void GamePopupMgr::fnCurtainUse(bool hide) {
    for (auto& [number, popup] : slots_) {
        if (popup->isVisible()) {
            popup->fnCurtainVisible(!hide);
        }
    }
}
