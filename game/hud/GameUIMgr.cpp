/*
 * Owns the HUD and passes the game's calls on to it. The shared facade is built on first use and
 * attached to GameBase, and destroying it takes the HUD down first. Calls that change the display
 * go through fnShownHud and are dropped while the HUD is absent or hidden, whereas the tutorial
 * and the band queries need only that it exists.
 */
#include "game/hud/GameUIMgr.h"

#include "game/core/GameBase.h"

namespace {

qm::RefPtr<GameUIMgr>& shared() {
    static qm::RefPtr<GameUIMgr> instance;
    return instance;
}

constexpr int kHudZOrder = 1000;
constexpr float kDesignTop = 1280.0f;

}  // namespace

GameUIMgr* GameUIMgr::getShareGameUIMgr() {
    if (!shared()) {
        shared() = qm::make<GameUIMgr>();
        GameBase::getShareGameBase()->addChild(shared().get(), kHudZOrder);
    }
    return shared().get();
}

void GameUIMgr::destroyShareGameUIMgr() {
    // The local reference keeps the facade alive while it is removed from its parent.
    qm::RefPtr<GameUIMgr> facade = std::move(shared());
    if (facade) {
        facade->fnGameUIMergeDestroy();
        facade->removeFromParentAndCleanup(true);
    }
}

GameUIMerge* GameUIMgr::fnShownHud() const {
    return hud_ && hud_->isVisible() ? hud_.get() : nullptr;
}

void GameUIMgr::fnGameUIMergeCreate() {
    // A second call keeps the existing HUD and its state.
    if (hud_) {
        return;
    }
    hud_ = GameUIMerge::create();
    hud_->fnInit();
    addChild(hud_.get());
}

void GameUIMgr::fnGameUIMergeDestroy() {
    if (hud_) {
        hud_->removeFromParentAndCleanup(true);
        hud_.reset();
    }
}

void GameUIMgr::fnTick(float dt) {
    // A hidden HUD gets no tick, so its arrival timer and a postponed level-up popup wait until it
    // is visible again.
    if (GameUIMerge* hud = fnShownHud()) {
        hud->fnTick(dt);
    }
}

void GameUIMgr::fnUpdateEXP() {
    // Experience gained while hidden is not lost to the gauge: the next call that gets through
    // compares the current level with the row last loaded.
    if (GameUIMerge* hud = fnShownHud()) {
        hud->fnUpdateEXP(false);
    }
}

void GameUIMgr::fnBasicPetChange() {
    if (GameUIMerge* hud = fnShownHud()) {
        hud->fnAnimalGageCreate(GameUserData::getShareGameUserData()->getPetNumber());
    }
}

void GameUIMgr::fnMissionVisible(bool visible) {
    if (GameUIMerge* hud = fnShownHud()) {
        hud->fnMissionDotVIsible(visible);
    }
}

void GameUIMgr::fnCashUpdateEffect(qm::Vec2 from, bool big) {
    if (GameUIMerge* hud = fnShownHud()) {
        hud->fnCashUpdateEffect(from, big);
    }
}

void GameUIMgr::fnNewPetAction(tagPETDATA* pet, qm::Vec2 from) {
    if (GameUIMerge* hud = fnShownHud()) {
        hud->fnNewPetAction(pet, from);
    }
}

void GameUIMgr::fnNotActionHandAction(bool start) {
    if (GameUIMerge* hud = fnShownHud()) {
        hud->fnNotActionHandAction(start);
    }
}

bool GameUIMgr::fnGarbageClashAtTouch(qm::Touch* touch) {
    GameUIMerge* hud = fnShownHud();
    return hud != nullptr && hud->fnGarbageClashAtTouch(touch);
}

void GameUIMgr::fnGarbageScale(float scale) {
    if (GameUIMerge* hud = fnShownHud()) {
        hud->fnGarbageScale(scale);
    }
}

void GameUIMgr::fnRandomBuffStartEffect(const std::string& frame, qm::Vec2 start) {
    if (GameUIMerge* hud = fnShownHud()) {
        hud->fnRandomBuffStartEffect(frame, start);
    }
}

void GameUIMgr::fnTutorialSetting() {
    // Visibility is not asked for, because the early tutorial steps hide the HUD and step 3
    // schedules its return; a hidden HUD must still receive them.
    if (hud_) {
        hud_->fnTutorialSetting();
    }
}

qm::Vec2 GameUIMgr::fnTopValue() {
    if (hud_) {
        return hud_->fnTopValue();
    }
    // Without a HUD the band is the full design height, from 0 to 1280, converted to world
    // heights.
    const float top = GameUIMerge::fnDesignWorldHeight(kDesignTop);
    return qm::Vec2(top, top);
}

qm::Vec2 GameUIMgr::fnBottomValue() {
    if (hud_) {
        return hud_->fnBottomValue();
    }
    const float bottom = GameUIMerge::fnDesignWorldHeight(0.0f);
    return qm::Vec2(bottom, bottom);
}
