#include "game/hud/GameUIMgr.h"

#include "engine/scene/Director.h"
#include "game/core/GameBase.h"
#include "game/toolkit/GameMath.h"

namespace {

qm::RefPtr<GameUIMgr>& shared() {
    static qm::RefPtr<GameUIMgr> instance;
    return instance;
}

constexpr int kHudZOrder = 1000;
constexpr float kBandX = 370.0f;
const qm::Size kDesignFrame{720.0f, 1280.0f};

// World height of a design point on the HUD's x.
float designHeight(float designY) {
    const qm::Size visible = qm::Director::getInstance().getVisibleSize();
    return GameMath::fnDisPlaySizeToPos(visible, qm::Vec2(kBandX, designY), kDesignFrame).y;
}

}  // namespace

GameUIMgr* GameUIMgr::getShareGameUIMgr() {
    if (!shared()) {
        shared() = qm::make<GameUIMgr>();
        GameBase::getShareGameBase()->addChild(shared().get(), kHudZOrder);
    }
    return shared().get();
}

void GameUIMgr::destroyShareGameUIMgr() {
    qm::RefPtr<GameUIMgr> facade = std::move(shared());
    if (facade) {
        facade->fnGameUIMergeDestroy();
        facade->removeFromParentAndCleanup(true);
    }
}

// The HUD itself (GameUIMerge) is not built yet: without it every forward is dropped, exactly as
// for a missing HUD, and the top and bottom values give their fallbacks.
void GameUIMgr::fnGameUIMergeCreate() {}

void GameUIMgr::fnGameUIMergeDestroy() {}

void GameUIMgr::fnTick(float /*dt*/) {}

void GameUIMgr::fnUpdateEXP() {}

void GameUIMgr::fnBasicPetChange() {}

void GameUIMgr::fnMissionVisible(bool /*visible*/) {}

void GameUIMgr::fnCashUpdateEffect(qm::Vec2 /*from*/, bool /*big*/) {}

void GameUIMgr::fnNewPetAction(tagPETDATA* /*pet*/, qm::Vec2 /*from*/) {}

void GameUIMgr::fnNotActionHandAction(bool /*start*/) {}

bool GameUIMgr::fnGarbageClashAtTouch(qm::Touch* /*touch*/) {
    return false;
}

void GameUIMgr::fnGarbageScale(float /*scale*/) {}

void GameUIMgr::fnRandomBuffStartEffect(const std::string& /*frame*/, qm::Vec2 /*start*/) {}

void GameUIMgr::fnTutorialSetting() {}

qm::Vec2 GameUIMgr::fnTopValue() {
    const float top = designHeight(kDesignFrame.height);
    return qm::Vec2(top, top);
}

qm::Vec2 GameUIMgr::fnBottomValue() {
    const float bottom = designHeight(0.0f);
    return qm::Vec2(bottom, bottom);
}
