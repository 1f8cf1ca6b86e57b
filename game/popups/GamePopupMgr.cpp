/*
 * Opens, orders, closes and frees the game's popups. Live popups sit in slots_, keyed by number,
 * while stack_ lists the numbers now open, so a closed popup can stay in its slot, hidden, and be
 * shown again. An opener goes through fnPreparePopup, which finds or builds the popup, and ends in
 * fnPushPopup, which puts its number on top. Code that changes stack_ and leaves popups open must
 * run fnZOrderValue afterwards, since that hands touch to the new top. Released popups wait in
 * released_ until fnTick.
 */
#include "game/popups/GamePopupMgr.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "game/core/GameBase.h"
#include "game/platform/GameADSMgr.h"
#include "game/platform/GameConfig.h"
#include "game/platform/GameNativeBridge.h"
#include "game/popups/GamePopupActiveRandomBuff.h"
#include "game/popups/GamePopupAddField.h"
#include "game/popups/GamePopupAnimalShop.h"
#include "game/popups/GamePopupAnimalUpgrade.h"
#include "game/popups/GamePopupBase.h"
#include "game/popups/GamePopupCloserLook.h"
#include "game/popups/GamePopupEncyclopedia.h"
#include "game/popups/GamePopupExit.h"
#include "game/popups/GamePopupFieldFull.h"
#include "game/popups/GamePopupGooglePlay.h"
#include "game/popups/GamePopupLevelUp.h"
#include "game/popups/GamePopupMission.h"
#include "game/popups/GamePopupNewPetOpen.h"
#include "game/popups/GamePopupOption.h"
#include "game/popups/GamePopupRandomBuff.h"
#include "game/popups/GamePopupTutorial.h"
#include "game/popups/GamePopupWelcome.h"
#include "game/tables/GameData.h"
#include "game/tables/GameDataTypes.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

// Returning a reference to the holder lets the getter fill it and the destroy function empty it.
qm::RefPtr<GamePopupMgr>& shared() {
    static qm::RefPtr<GamePopupMgr> instance;
    return instance;
}

constexpr int kPopupMgrZOrder = 2000;

bool tutorialFinished() {
    return GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH);
}

// Discovering every fifth pet up to the thirtieth unlocks a Play Games achievement of its own.
constexpr int kNewPetAchievementStep = 5;
constexpr int kLastNewPetAchievement = 30;

// Pet 15 unlocks the id configured under PlayGamesAchievementNewPet15; pets 12 and 35 unlock
// nothing, one not being a multiple of 5 and the other lying past 30.
void fnUnlockNewPetAchievement(int petNumber) {
    if (petNumber <= 0 || petNumber > kLastNewPetAchievement || petNumber % kNewPetAchievementStep != 0) {
        return;
    }
    const std::string id =
        GameConfig::getShareGameConfig()->fnGetValue(qm::format("PlayGamesAchievementNewPet%d", petNumber));
    GameNativeBridge::getShareGameNativeBridge()->fnAchievementUnLock(id);
}

}  // namespace

// Only the top of the stack is checked, so a popup lying deeper can be opened again and its number
// then stands in the stack twice. A slot keeps the type it was first built with; asking for a type
// it is not gives null.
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
        // The slot takes over the reference, and the raw pointer stays good because the object
        // itself does not move.
        slots_[number] = std::move(made);
    }
    if (popup->getCloseAction()) {
        return nullptr;
    }
    return dynamic_cast<T*>(popup);
}

// The number is pushed last, so code run by init still finds the previous popup on top of the
// stack.
template <class T>
T* GamePopupMgr::fnShowPopup(ePOPUP_NUMBER number, const std::function<void(T&)>& init,
                             const std::function<void(T&)>& onBuild) {
    T* popup = fnPreparePopup<T>(number, onBuild);
    if (popup == nullptr) {
        return nullptr;
    }
    popup->setVisible(true);
    if (init) {
        init(*popup);
    }
    fnPushPopup(number);
    return popup;
}

GamePopupMgr* GamePopupMgr::getShareGamePopupMgr() {
    if (!shared()) {
        shared() = qm::make<GamePopupMgr>();
        GameBase::getShareGameBase()->addChild(shared().get(), kPopupMgrZOrder);
    }
    return shared().get();
}

// The shared holder is emptied first and the local reference keeps the manager alive through the
// teardown. The destructor's own fnPopupDestroy then finds empty containers and does nothing more.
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
    // The level-up popup's light is a picture of its own, decoded while the game loads.
    images->fnPreloadImg("popup/popup_biglight.png");
    // The callback captures this, so it must not outlive the manager; the destructor takes it out.
    qm::Director::getInstance().getEventDispatcher().setTouchScope([this] { return fnTouchOwner(); });
}

GamePopupMgr::~GamePopupMgr() {
    qm::Director::getInstance().getEventDispatcher().setTouchScope(nullptr);
    fnPopupDestroy();
}

qm::Node* GamePopupMgr::fnTouchOwner() const {
    // The root, which holds the manager, hears what the top popup's widgets leave and hands the
    // end of it to fnOutSideTocuhClose.
    return stack_.empty() ? nullptr : fnFindPopup(stack_.back());
}

// Searches the slots, not the stack, so it also finds popups that are closed but kept. Callers
// that need an open one must check visibility or the stack too.
GamePopupBase* GamePopupMgr::fnFindPopup(int number) const {
    const auto slot = slots_.find(number);
    return slot == slots_.end() ? nullptr : slot->second.get();
}

bool GamePopupMgr::fnIsOnStack(int number) const {
    return std::find(stack_.begin(), stack_.end(), number) != stack_.end();
}

GamePopupBase* GamePopupMgr::fnOpenPopup(ePOPUP_NUMBER number) {
    return fnShowPopup<GamePopupBase>(number, nullptr);
}

void GamePopupMgr::fnPushPopup(ePOPUP_NUMBER number) {
    stack_.push_back(number);
    fnZOrderValue();
}

void GamePopupMgr::fnGamePopupAnimalShop() {
    fnShowPopup<GamePopupAnimalShop>(POPUP_ANIMAL_SHOP, &GamePopupAnimalShop::fnInit);
}

void GamePopupMgr::fnGamePopupEncyclopedia() {
    fnShowPopup<GamePopupEncyclopedia>(POPUP_ENCYCLOPEDIA, &GamePopupEncyclopedia::fnInit);
}

void GamePopupMgr::fnGamePopupAnimalUpgrade(tagPETDATA* pet, qm::Vec2 position) {
    if (pet == nullptr) {
        return;
    }
    fnShowPopup<GamePopupAnimalUpgrade>(POPUP_ANIMAL_UPGRADE, [pet, position](GamePopupAnimalUpgrade& popup) {
        popup.fnInit(pet, position);
    });
}

void GamePopupMgr::fnGamePopupNewPetOpen(tagPETDATA* pet) {
    // Leaving here when the popup is already on top also keeps the unlock below from being sent
    // again.
    if (pet == nullptr || (!stack_.empty() && stack_.back() == POPUP_NEW_PET_OPEN)) {
        return;
    }
    // The unlock comes even when the popup is closing and does not open.
    fnUnlockNewPetAchievement(static_cast<int>(pet->number));
    if (fnShowPopup<GamePopupNewPetOpen>(POPUP_NEW_PET_OPEN,
                                         [pet](GamePopupNewPetOpen& popup) { popup.fnInit(pet); })) {
        GameBase::getShareGameBase()->setEncyclopediaNewOpen(true);
    }
}

void GamePopupMgr::fnGamePopupLevelUp(tagLEVELDATA* level) {
    if (level == nullptr) {
        return;
    }
    // The achievement count goes up only when the popup really opened, so a call while it is on
    // top or closing adds nothing.
    if (fnShowPopup<GamePopupLevelUp>(POPUP_LEVEL_UP,
                                      [level](GamePopupLevelUp& popup) { popup.fnInit(level); })) {
        GameData::getShareGameData()->fnAchievementCountUpdate(ACHIEVEMENT_KIND_LEVEL, 1);
    }
}

void GamePopupMgr::fnGamePopupAddField() {
    fnShowPopup<GamePopupAddField>(POPUP_ADD_FIELD, &GamePopupAddField::fnInit);
}

void GamePopupMgr::fnGamePopupFieldFull() {
    fnShowPopup<GamePopupFieldFull>(POPUP_FIELD_FULL, &GamePopupFieldFull::fnInit);
}

void GamePopupMgr::fnGamePopupOption() {
    fnShowPopup<GamePopupOption>(POPUP_OPTION, [](GamePopupOption& popup) {
        popup.fnInit();
        popup.fnUpdate();
    });
}

void GamePopupMgr::fnGamePopupGooglePlay() {
    fnShowPopup<GamePopupGooglePlay>(POPUP_GOOGLE_PLAY, [](GamePopupGooglePlay& popup) {
        popup.fnInit();
        popup.fnUpdate();
    });
}

void GamePopupMgr::fnGamePopupMission(eMISSION_OPEN_TYPE type) {
    fnShowPopup<GamePopupMission>(POPUP_MISSION, [type](GamePopupMission& popup) {
        popup.fnInit();
        popup.fnShow(type);
    });
}

// The kind is used only when a new popup is built. While the slot still holds one, opening shows
// it as it is; a new kind takes effect once the slot has been emptied.
void GamePopupMgr::fnGamePopupRandomBuff(eBUFF_KIND kind) {
    fnShowPopup<GamePopupRandomBuff>(POPUP_RANDOM_BUFF, nullptr,
                                     [kind](GamePopupRandomBuff& made) { made.fnInit(kind); });
}

void GamePopupMgr::fnGamePopupActiveRandomBuff(eBUFF_KIND kind) {
    fnShowPopup<GamePopupActiveRandomBuff>(POPUP_ACTIVE_RANDOM_BUFF, nullptr,
                                           [kind](GamePopupActiveRandomBuff& made) { made.fnInit(kind); });
}

// As with the buff popups, the pet is read only at building, so showing another pet needs an empty
// slot.
void GamePopupMgr::fnGamePopupCloserLook(tagPETDATA* pet) {
    if (pet == nullptr) {
        return;
    }
    fnShowPopup<GamePopupCloserLook>(POPUP_CLOSER_LOOK, nullptr,
                                     [pet](GamePopupCloserLook& made) { made.fnInit(pet); });
}

void GamePopupMgr::fnGamePopupWelcome(const std::string& earnings) {
    if (earnings.empty() || earnings == "0") {
        return;
    }
    // Capturing earnings by reference is enough because init runs before fnShowPopup returns.
    fnShowPopup<GamePopupWelcome>(POPUP_WELCOME,
                                  [&earnings](GamePopupWelcome& popup) { popup.fnInit(earnings); });
}

// The tutorial's message is built before it shows, and rebuilt in place when it is on top already.
void GamePopupMgr::fnGamePopupTutorial() {
    if (!stack_.empty() && stack_.back() == POPUP_TUTORIAL) {
        if (auto* shown = dynamic_cast<GamePopupTutorial*>(fnFindPopup(POPUP_TUTORIAL))) {
            shown->fnShow();
        }
        return;
    }
    // fnShowPopup would make the popup visible before filling it, so the steps are written out
    // here in the other order.
    GamePopupTutorial* popup = fnPreparePopup<GamePopupTutorial>(POPUP_TUTORIAL);
    if (popup == nullptr) {
        return;
    }
    popup->fnShow();
    popup->setVisible(true);
    fnPushPopup(POPUP_TUTORIAL);
}

void GamePopupMgr::fnGamePopupExit() {
    fnShowPopup<GamePopupExit>(POPUP_EXIT, nullptr, &GamePopupExit::fnInit);
}

// Removes the lowest entry only: from 3, 9, 3 it leaves 9, 3.
void GamePopupMgr::fnEraseFirst(int number) {
    const auto entry = std::find(stack_.begin(), stack_.end(), number);
    if (entry != stack_.end()) {
        stack_.erase(entry);
    }
}

// Hides the popup and takes it off the stack but leaves it in its slot for the next opening. A
// number that is not on the stack hides nothing and only refreshes the order.
void GamePopupMgr::fnClosePopup(int number) {
    if (stack_.empty()) {
        return;
    }
    if (!fnIsOnStack(number)) {
        fnZOrderValue();
        return;
    }
    if (const qm::RefPtr<GamePopupBase> popup{fnFindPopup(number)}) {
        popup->setVisible(false);
    }
    fnEraseFirst(number);
    fnZOrderValue();
}

// Takes the popup out of its slot, so the next opening builds a new one. With keepStack its number
// stays on the stack although no popup answers to it, which is why users of fnFindPopup check for
// null.
void GamePopupMgr::fnReleasePopup(int number, bool skipPendingCheck, bool keepStack) {
    if (number == POPUP_NONE) {
        return;
    }
    // fnCompleteWatchRewardADS finds its popup by number, so the one the ad manager names stays in
    // its slot unless the caller skips this check.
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
    // The caller may be a handler of this very popup, so the last reference is kept until the next
    // tick.
    released_.push_back(std::move(popup));
}

// With 1, 9 on the stack, popup 1 gets order 0 and no touch, popup 9 order 1 and touch. For a
// number listed twice the higher place is set last and wins. On an empty stack top wraps around to
// a huge value, but the loop never runs.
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

// Returns true when an open popup took the key. It returns false while the tutorial runs, and also
// when nothing was open and the exit popup is opened instead.
bool GamePopupMgr::fnBackKey() {
    if (!tutorialFinished()) {
        return false;
    }
    if (stack_.empty()) {
        fnGamePopupExit();
        return false;
    }
    const int top = stack_.back();
    if (top == POPUP_ANIMAL_UPGRADE) {
        if (auto* upgrade = dynamic_cast<GamePopupAnimalUpgrade*>(fnFindPopup(top))) {
            // The close handler may release the popup, so this reference holds it until the call
            // has returned. The same goes for the offer below.
            const qm::RefPtr<GamePopupBase> keep(upgrade);
            upgrade->CBCloseBtn(nullptr, qm::TouchEventType::ENDED);
        }
        return true;
    }
    if (top == POPUP_RANDOM_BUFF) {
        if (auto* offer = dynamic_cast<GamePopupRandomBuff*>(fnFindPopup(top))) {
            const qm::RefPtr<GamePopupBase> keep(offer);
            offer->fnBackKey();
        }
        return true;
    }
    if (const qm::RefPtr<GamePopupBase> popup{fnFindPopup(top)}) {
        popup->setVisible(false);
    }
    stack_.pop_back();
    fnZOrderValue();
    return true;
}

// Only the closer look and the tutorial react to a touch outside; any other top popup stays open.
void GamePopupMgr::fnOutSideTocuhClose(qm::Vec2 point) {
    if (stack_.empty()) {
        return;
    }
    if (stack_.back() == POPUP_CLOSER_LOOK) {
        if (const qm::RefPtr<GamePopupBase> popup{fnFindPopup(POPUP_CLOSER_LOOK)}) {
            popup->setVisible(false);
        }
        fnEraseFirst(POPUP_CLOSER_LOOK);
    } else if (stack_.back() == POPUP_TUTORIAL) {
        const qm::RefPtr<GamePopupTutorial> tutorial{
            dynamic_cast<GamePopupTutorial*>(fnFindPopup(POPUP_TUTORIAL))};
        // Without a body the popup's rectangle is empty, and then no point lies inside it (not
        // even the corner at the origin).
        const qm::Rect body = tutorial ? tutorial->fnGetPopupRect() : qm::Rect();
        // The tutorial moves on only for a point outside its body. With no width there is no body
        // to hit, so any point counts.
        if (tutorial && (body.size.width <= 0 || !body.containsPoint(point))) {
            tutorial->CBNextTutorialBtn(nullptr, qm::TouchEventType::ENDED);
        }
    }
    fnZOrderValue();
}

void GamePopupMgr::fnTick(float /*dt*/) {
    // By now the handlers that released these popups have returned, so they can be freed.
    released_.clear();
    auto* shop = dynamic_cast<GamePopupAnimalShop*>(fnFindPopup(POPUP_ANIMAL_SHOP));
    // A closed shop stays in its slot, so visibility decides whether it ticks.
    if (shop != nullptr && shop->isVisible()) {
        shop->fnTick();
    }
}

void GamePopupMgr::fnGamePopupGooglePlayUpdate() {
    auto* popup = dynamic_cast<GamePopupGooglePlay*>(fnFindPopup(POPUP_GOOGLE_PLAY));
    if (popup != nullptr && popup->isVisible()) {
        popup->fnUpdate();
    }
}

// The upgrade popup gets its reward and stays open. Any other popup is rewarded first and then
// closed, and its number leaves the stack even if no popup is found.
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

// Drops everything at once, including popups still waiting for a tick, so it must not be called
// from a popup's own handler.
void GamePopupMgr::fnPopupDestroy() {
    for (auto& [number, popup] : slots_) {
        popup->removeFromParentAndCleanup(true);
    }
    slots_.clear();
    stack_.clear();
    released_.clear();
}

// Hides popups from the bottom up and empties the stack, but keeps them in their slots. Until the
// tutorial is finished it does nothing.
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

// The flag is turned round: hide set to true passes false to fnCurtainVisible. Hidden popups are
// passed over and keep their curtain state.
void GamePopupMgr::fnCurtainUse(bool hide) {
    for (auto& [number, popup] : slots_) {
        if (popup->isVisible()) {
            popup->fnCurtainVisible(!hide);
        }
    }
}
