#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "game/board/GamePlayBase.h"

struct tagPETDATA;

// The merge board. For now only its seam to the root: the title record and the operations the root,
// the HUD and the popups call, answering "not done" until the board itself is built.
class GamePlayMerge : public GamePlayBase {
public:
    static qm::RefPtr<GamePlayMerge> create();

    // Builds the title screen; the map is built when the player leaves it.
    void fnInit();
    // Leaves the title: the HUD is made, the time away is credited, a new player's tutorial starts,
    // and the title record is freed shortly after. Runs at most once.
    void fnTitleFadeOut();
    void fnTitleDestroy();
    // True while the title record exists (the title screen is shown).
    bool fnTitleExist() const { return title_ != nullptr; }

    void fnTick(float dt);
    void fnTouchBegin(qm::Touch* touch) override;
    void fnTouchMove(qm::Touch* touch) override;
    void fnTouchEnd(qm::Touch* touch) override;

    bool fnAddPet(tagPETDATA* pet);
    void fnUpgradePet(qm::Vec2 mapPos, int unused, bool upgrade);
    void fnOpenTileLoading();
    std::string fnGetCoinsPerSecond();
    void fnBasicPetChange();
    void fnTutorialSetting();
    void fnUpdateAsTimePasses(bool showPopup);

protected:
    GamePlayMerge() = default;

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void fnTitle();

    qm::RefPtr<qm::Node> title_;
    bool titleLeaving_ = false;
};
