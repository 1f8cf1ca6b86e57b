#pragma once

#include <set>
#include <string>

#include "drive/GameSession.h"

namespace qm {
class Node;
}  // namespace qm

class GamePlayMerge;
class GamePopupBase;
class GameUIMerge;
struct tagMERGETILEINFO;

// Which pet a player buys in the shop.
enum class PetChoice {
    None,
    // The cheapest pet the shop offers.
    Cheapest,
    // The pet with the most coins a second for each coin it costs.
    BestValue,
};

// How a player answers what the game offers.
struct PlayerTaste {
    PetChoice pets = PetChoice::Cheapest;
    bool takesUpgrades = false;
    bool claimsMissions = false;
};

namespace qm {
class ListView;
}  // namespace qm

// A player's hands and eyes: finds on the screen what a player would look at (the title's start
// button, the popup on top, the pets on the board, the HUD's buttons and balloon) and acts on it only
// through touches and the back key of the session. A row of a list out of view is scrolled to with a
// drag of the list, one drag a call. Each call does at most one thing and tells whether it did.
class PlayerHands {
public:
    explicit PlayerHands(qm::drive::GameSession& session) : session_(session) {}

    bool leaveTitle();
    bool titleShown() const;
    bool popupShown() const;
    // The number of the popup on top, 0 when none is open.
    int topPopup() const;
    // Answers the popup on top as the taste says; buying in an open shop and claiming in an open
    // mission list happen here too, one purchase or claim a call.
    bool answerPopup(const PlayerTaste& taste);
    bool openGiftBox();
    bool mergePair();
    // Makes room on a board on which no two pets merge (the caller merges first): drags the lowest
    // pet onto the bin while the board is full, and once more, so that two cells are free; the
    // purchases that follow pair up with a pet on the board, so the next merge frees it again.
    bool sellToMakeRoom();
    bool tapBalloon();
    bool openShop();
    // Opens the missions when the HUD's mission dot says a reward is waiting.
    bool openMissionsWithReward();
    bool boardHasRoom() const;
    bool tutorialFinished() const;
    // Does what the tutorial's current step asks and waits until it moves on; whether it did.
    bool playTutorialStep();

    int purchases() const { return purchases_; }

private:
    GamePlayMerge* board() const;
    GameUIMerge* hud() const;
    GamePopupBase* popup() const;
    bool touch(const qm::Node* node);
    bool buyPet(PetChoice choice);
    int freeCells() const;
    // The numbers of the pets that stand alone on the board and could merge with one more.
    std::set<int> lonePets() const;
    // Scrolls the list a step, as a finger does, towards a row out of view; false when it is in view.
    bool scrollToward(qm::ListView& list, const qm::Node& row);
    bool claimMission();
    bool answerPlainPopup();

    qm::drive::GameSession& session_;
    int purchases_ = 0;
    // A sale made room on a frozen board: purchases pair up with the pets on it until it is full.
    bool makingRoom_ = false;
    // The achievements tab was opened in this visit to the missions.
    bool achievementsSeen_ = false;
};
