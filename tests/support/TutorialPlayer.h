#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "game/board/GamePlayMerge.h"
#include "game/hud/GameUIMerge.h"
#include "game/hud/GameUIMgr.h"
#include "game/popups/GamePopupAnimalShop.h"
#include "game/popups/GamePopupAnimalShopItem.h"
#include "game/popups/GamePopupBase.h"
#include "game/popups/GamePopupMgr.h"
#include "game/popups/GamePopupTutorial.h"
#include "game/tutorial/GameTutorialMgr.h"
#include "tests/support/GameHarness.h"
#include "tests/support/NodeTouch.h"

namespace qm::test {

// Plays a fresh install's tutorial as a player does: taps and drags at the points the player sees,
// waiting between them as long as the game makes the player wait. Each call does what the current
// step asks and then waits, within a bound, until the tutorial has moved on.
class TutorialPlayer {
public:
    // The touch lock of step 2 and the longest wait of any step (the board's return, 5 s).
    static constexpr double kGreetingSeconds = 4.8;
    static constexpr double kLongestWait = 8.0;
    static constexpr int kReactionFrames = 6;

    explicit TutorialPlayer(GameHarness& harness) : harness_(harness) {}

    static GameTutorialMgr& tutorial() { return *GameTutorialMgr::getShareGameTutorialMgr(); }
    static eTUTORIAL_NUM step() { return tutorial().getTutorialNum(); }
    static GameUIMerge* hud() { return GameUIMgr::getShareGameUIMgr()->getGameUIMerge(); }
    static GamePopupBase* popup(int number) {
        return GamePopupMgr::getShareGamePopupMgr()->fnFindPopup(number);
    }

    // Steps frame by frame until `done` holds or `seconds` of game time have passed; whether it held.
    bool waitFor(const std::function<bool()>& done, double seconds = kLongestWait) {
        const int frames = static_cast<int>(seconds / HeadlessRunner::kFrameInterval) + 1;
        for (int i = 0; i < frames && !done(); ++i) {
            harness_.step();
        }
        return done();
    }

    // Does what the current step asks; whether the tutorial then moved on.
    bool playStep() {
        const eTUTORIAL_NUM before = step();
        // A player needs a moment to see the step; the HUD unlocks its button on its next tick.
        harness_.step(kReactionFrames);
        if (!act(before)) {
            return false;
        }
        return waitFor([before] { return step() != before; });
    }

    bool playUntil(eTUTORIAL_NUM target) {
        while (step() < target) {
            if (!playStep()) {
                return false;
            }
        }
        return step() == target;
    }

    // Taps a grid of points over the whole screen, four across and six down.
    void tapStorm() {
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 4; ++column) {
                harness_.tap(GameHarness::designToWorld(Vec2(90.0f + 180.0f * static_cast<float>(column),
                                                             100.0f + 216.0f * static_cast<float>(row))));
            }
        }
    }

    Vec2 tileCentre(Vec2 mapPos) const {
        GamePlayMerge* board = harness_.board();
        return board->fnCellWorldPosition(board->fnFindTileInfoAtMapPos(mapPos));
    }

    // The buy button of the first pet's row in the open shop, or null.
    static Node* firstPetBuyButton() {
        auto* shop = dynamic_cast<GamePopupAnimalShop*>(popup(POPUP_ANIMAL_SHOP));
        if (shop == nullptr) {
            return nullptr;
        }
        for (const auto& row : shop->getRows()) {
            if (row->getPetData()->number == PET_NUMBER_BASIC) {
                return row->getBuyBtn();
            }
        }
        return nullptr;
    }

    // The guided merge: the pet of (1, 0) is dragged onto the pet of (0, 0).
    void dragSecondPetOntoFirst() {
        const Vec2 from = tileCentre(Vec2(1, 0));
        const Vec2 to = tileCentre(Vec2(0, 0));
        harness_.touchBegan(from);
        for (int i = 1; i <= 4; ++i) {
            harness_.step();
            harness_.touchMoved(from + (to - from) * (static_cast<float>(i) / 4.0f));
        }
        harness_.touchEnded(to);
    }

private:
    bool tapNodeAt(const Node* node) {
        if (node == nullptr) {
            return false;
        }
        harness_.tap(worldCentre(node));
        return true;
    }

    // A popup is on top and its opening spring has ended.
    static bool settledOnTop(int number) {
        const std::vector<int>& stack = GamePopupMgr::getShareGamePopupMgr()->getPopupStack();
        const GamePopupBase* top = stack.empty() || stack.back() != number ? nullptr : popup(number);
        return top != nullptr &&
               (top->getBody() == nullptr || top->getBody()->getNumberOfRunningActions() == 0);
    }

    bool act(eTUTORIAL_NUM current) {
        switch (current) {
            case TUTORIAL_NONE:
                return harness_.board() != nullptr && harness_.board()->getTitleRecord() != nullptr &&
                       tapNodeAt(harness_.board()->getTitleRecord()->startButton.get());
            case TUTORIAL_STEP_2:
                harness_.runFor(kGreetingSeconds + 0.05);
                harness_.tap(GameHarness::designToWorld(Vec2(360, 640)));
                return true;
            case TUTORIAL_STEP_4:
                return tapNodeAt(hud()->getTubeButton());
            case TUTORIAL_STEP_5:
            case TUTORIAL_STEP_7:
            case TUTORIAL_STEP_15: {
                auto* message = dynamic_cast<GamePopupTutorial*>(popup(POPUP_TUTORIAL));
                return message != nullptr && tapNodeAt(message->getShore());
            }
            case TUTORIAL_STEP_8:
                return tapNodeAt(hud()->getPetShopButton());
            case TUTORIAL_STEP_10:
                return tapNodeAt(firstPetBuyButton());
            case TUTORIAL_STEP_13:
                dragSecondPetOntoFirst();
                return true;
            case TUTORIAL_STEP_14:
                return waitFor([] { return settledOnTop(POPUP_NEW_PET_OPEN); }) &&
                       tapNodeAt(popup(POPUP_NEW_PET_OPEN)->getOKBtn());
            default:
                // The other steps move on by themselves.
                return true;
        }
    }

    GameHarness& harness_;
};

}  // namespace qm::test
