#pragma once

#include <functional>

#include "drive/GameSession.h"
#include "engine/base/Geometry.h"
#include "game/tutorial/GameTutorialMgr.h"

class GamePopupBase;
class GameUIMerge;

namespace qm {
class Node;
}

namespace qm::drive {

// Plays a fresh install's tutorial as a player does: taps and drags at the points the player sees,
// waiting between them as long as the game makes the player wait. Each call does what the current
// step asks and then waits, within a bound, until the tutorial has moved on.
class TutorialPlayer {
public:
    // The touch lock of step 2 and the longest wait of any step (the board's return, 5 s).
    static constexpr double kGreetingSeconds = 4.8;
    static constexpr double kLongestWait = 8.0;
    static constexpr int kReactionFrames = 6;

    explicit TutorialPlayer(GameSession& session) : session_(session) {}

    static GameTutorialMgr& tutorial();
    static eTUTORIAL_NUM step() { return tutorial().getTutorialNum(); }
    static GameUIMerge* hud();
    static GamePopupBase* popup(int number);
    // The buy button of the first pet's row in the open shop, or null.
    static Node* firstPetBuyButton();

    // Steps frame by frame until `done` holds or `seconds` of game time have passed; whether it held.
    bool waitFor(const std::function<bool()>& done, double seconds = kLongestWait);
    // Does what the current step asks; whether the tutorial then moved on.
    bool playStep();
    bool playUntil(eTUTORIAL_NUM target);
    // Taps a grid of points over the whole screen, four across and six down.
    void tapStorm();
    Vec2 tileCentre(Vec2 mapPos) const;
    // The guided merge: the pet of (1, 0) is dragged onto the pet of (0, 0).
    void dragSecondPetOntoFirst();

private:
    bool tapNodeAt(const Node* node);
    bool act(eTUTORIAL_NUM current);

    GameSession& session_;
};

}  // namespace qm::drive
