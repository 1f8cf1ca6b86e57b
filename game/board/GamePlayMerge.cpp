#include "game/board/GamePlayMerge.h"

#include "engine/base/Clock.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMgr.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

// Without a press the title leaves by itself this long after it was built.
constexpr float kTitleAutoLeaveDelay = 3.9375f;
// The title's nodes fade out before the record is freed.
constexpr float kTitleDestroyDelay = 0.4f;
constexpr int kTitleZOrder = 10;

}  // namespace

qm::RefPtr<GamePlayMerge> GamePlayMerge::create() {
    return qm::make<GamePlayMerge>();
}

void GamePlayMerge::fnInit() {
    fnTitle();
}

void GamePlayMerge::fnTitle() {
    // The title screen's pictures come with the board; the record alone keeps the root waiting.
    title_ = qm::Node::create();
    addChild(title_.get(), kTitleZOrder);
    scheduleOnce([this](float) { fnTitleFadeOut(); }, kTitleAutoLeaveDelay, "fnTitleFadeOut");
}

void GamePlayMerge::fnTitleFadeOut() {
    if (titleLeaving_ || !title_) {
        return;
    }
    titleLeaving_ = true;
    unschedule("fnTitleFadeOut");
    scheduleOnce([this](float) { fnTitleDestroy(); }, kTitleDestroyDelay, "fnTitleDestroy");

    GameUIMgr::getShareGameUIMgr()->fnGameUIMergeCreate();
    fnUpdateAsTimePasses(true);
    GameTutorialMgr* tutorial = GameTutorialMgr::getShareGameTutorialMgr();
    if (!tutorial->fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH) &&
        tutorial->getTutorialNum() == TUTORIAL_NONE) {
        tutorial->fnTutorialSetting(TUTORIAL_STEP_2);
    }
}

void GamePlayMerge::fnTitleDestroy() {
    if (title_) {
        title_->removeFromParentAndCleanup(true);
        title_.reset();
    }
}

void GamePlayMerge::fnTick(float /*dt*/) {}

void GamePlayMerge::fnTouchBegin(qm::Touch* /*touch*/) {}

void GamePlayMerge::fnTouchMove(qm::Touch* /*touch*/) {}

void GamePlayMerge::fnTouchEnd(qm::Touch* /*touch*/) {}

bool GamePlayMerge::fnAddPet(tagPETDATA* /*pet*/) {
    return false;
}

void GamePlayMerge::fnUpgradePet(qm::Vec2 /*mapPos*/, int /*unused*/, bool /*upgrade*/) {}

void GamePlayMerge::fnOpenTileLoading() {}

std::string GamePlayMerge::fnGetCoinsPerSecond() {
    return "0";
}

void GamePlayMerge::fnBasicPetChange() {}

void GamePlayMerge::fnTutorialSetting() {}

void GamePlayMerge::fnUpdateAsTimePasses(bool /*showPopup*/) {
    if (!GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH)) {
        return;
    }
    // The earnings, the welcome-back popup and the arrivals come with the board's cells; what stays
    // is that the time away is measured from now on.
    qm::SettingsStore& store = qm::SettingsStore::shared();
    store.setIntegerForKey("SaveTime", static_cast<int>(qm::Clock::shared().now()));
    store.flush();
}
