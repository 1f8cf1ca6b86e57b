#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/hud/GameUIMerge.h"
#include "game/hud/GameUIMgr.h"
#include "tests/support/BoardFixture.h"
#include "tests/support/NodeTouch.h"

namespace qm::test {

// Frames of a quarter second: every sum of them is exact, so a timer's boundary falls on a frame.
constexpr float kHudDt = 0.25f;

// A player with the tutorial done, no time away, the given opened tiles and pets up to maximumPet
// discovered; the HUD's arrivals run.
inline BoardStart hudStart(int openTiles = 3, int maximumPet = 10) {
    BoardStart start = noTimeAway(openTiles, "1000", maximumPet);
    start.arrivals = true;
    return start;
}

// The board and the HUD of a running game, with what a player looks at and touches.
class HudFixture : public BoardFixture {
public:
    explicit HudFixture(const BoardStart& start = hudStart()) : BoardFixture(start) {}

    GameUIMerge& ui() const { return *hud(); }
    void tapNode(const Node* node) { harness.tap(worldCentre(node)); }
    // Drags the pet of a cell to a world point and lets go there.
    void dragTo(const tagMERGETILEINFO* from, Vec2 to) {
        harness.touchBegan(cellWorld(from));
        harness.touchMoved(to);
        harness.touchEnded(to);
    }
    void step(int frames = 1) { harness.step(frames, kHudDt); }
    int popupCount(int number) const {
        return static_cast<int>(std::count(popups().begin(), popups().end(), number));
    }
    int petsOnBoard() const {
        int count = 0;
        for (const tagMERGETILEINFO* c : openCells()) {
            count += c->pet != nullptr ? 1 : 0;
        }
        return count;
    }
    // Fills the open cells with the pets 1, 2, 3, ... in board order: nothing merges on its own.
    void fillBoardWithoutPairs() {
        int number = 1;
        for (tagMERGETILEINFO* c : openCells()) {
            place(c, number++);
        }
        board().fnFullSlotCheck();
    }
};

}  // namespace qm::test
