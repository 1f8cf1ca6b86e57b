#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "game/popups/GamePopupBase.h"
#include "game/tutorial/GameTutorialSpotlight.h"

class GamePopupAnimalShopItem;

// The pet shop: one row per pet the player may buy, from the basic pet up to nine above the highest
// discovered one; at most one row offers its pet for free as a bonus.
class GamePopupAnimalShop : public GamePopupBase {
public:
    // Binds the close button and builds the rows anew (a reopening drops the previous ones).
    void fnInit();
    void CBCloseBtn(qm::Ref* sender, qm::TouchEventType type);
    // Called every frame while the shop is visible: during the tutorial it keeps the list where the
    // guide put it and, once the shop has opened, points at the first pet's row.
    void fnTick();
    // The free pet's grant: the root places the pet handed over three frames later.
    void fnCompleteWatchRewardADS() override;
    void fnBtnUpdate();

    const std::vector<qm::RefPtr<GamePopupAnimalShopItem>>& getRows() const { return rows_; }
    GameTutorialSpotlight* getTutorialOverlay() const { return tutorialOverlay_.get(); }

protected:
    GamePopupAnimalShop();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void fnClearRows();
    void fnTutorialOverlayCreate();
    void fnTutorialOverlayRemove();

    std::vector<qm::RefPtr<GamePopupAnimalShopItem>> rows_;
    qm::Vec2 listPosition_;
    qm::RefPtr<GameTutorialSpotlight> tutorialOverlay_;
};
