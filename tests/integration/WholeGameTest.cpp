// Ten minutes of game time from a finished tutorial, played only through touches and the back key, as
// a player would: buying, merging, selling, opening gift boxes, levelling up, claiming missions and
// opening and closing every popup the HUD reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/hud/GameUIMerge.h"
#include "game/popups/GamePopupAnimalShop.h"
#include "game/popups/GamePopupAnimalShopItem.h"
#include "game/popups/GamePopupBase.h"
#include "game/popups/GamePopupMgr.h"
#include "game/popups/GamePopupMission.h"
#include "game/popups/GamePopupMissionDailyMission.h"
#include "tests/support/BoardFixture.h"
#include "tests/support/NodeTouch.h"

namespace qm::test {
namespace {

// One step of kFramesPerSecond frames of kDt each is one second of game time. The two constants
// must stay reciprocal, or the seconds counted by the test drift away from those the game sees.
constexpr float kDt = 1.0f / 30.0f;
constexpr int kFramesPerSecond = 30;
constexpr int kPlaySeconds = 600;

using Board = std::map<std::pair<float, float>, int>;

// What the player did, so the test can tell that the session really exercised each part.
struct Deeds {
    int purchases = 0;
    int merges = 0;
    int sales = 0;
    int upgradesTaken = 0;
    int upgradesDeclined = 0;
    int missionsClaimed = 0;
    // Each popup number once, in the order first met on top of the stack. Popups met only in
    // closeEverything are not recorded.
    std::vector<int> popupsSeen;
};

// Plays the game one decision per second. A popup on top takes the whole turn, otherwise the
// second picks an action on the board or the HUD. The frames stepped after each decision let the
// animations and popups it started move on before the next one. Holds the fixture by reference, so
// the fixture must outlive it.
class Player {
public:
    explicit Player(BoardFixture& game) : game_(game) {}

    // One second of play: deal with the popup on top, or do the next thing on the board.
    void playOneSecond(int second) {
        if (!game_.popups().empty()) {
            handleTopPopup();
        } else {
            act(second);
        }
        game_.harness.step(kFramesPerSecond, kDt);
    }

    // Closes whatever is open with the back key, as a player leaving the game would.
    void closeEverything() {
        // The limit keeps a popup that refuses to close from hanging the test: after 20 passes the
        // loop ends and the caller's check for an empty stack fails. Passes spent waiting for a
        // closing animation count too.
        for (int tries = 0; tries < 20 && !game_.popups().empty(); ++tries) {
            if (topPopupClosing()) {
                game_.harness.step(kFramesPerSecond, kDt);
                continue;
            }
            if (game_.popups().back() == POPUP_ANIMAL_UPGRADE) {
                tap(popup()->getCloseBtn());
            } else {
                game_.harness.backKey();
            }
            game_.harness.step(kFramesPerSecond, kDt);
        }
    }

    const Deeds& deeds() const { return deeds_; }

private:
    GamePopupBase* popup() const {
        // Needs a non-empty popup stack, since back() on an empty one is undefined.
        return GamePopupMgr::getShareGamePopupMgr()->fnFindPopup(game_.popups().back());
    }
    bool topPopupClosing() const {
        const GamePopupBase* top = popup();
        // A popup that cannot be found counts as closing, so callers wait a turn and do not
        // dereference null.
        return top == nullptr || top->getCloseAction();
    }
    void tap(const Node* node) {
        // A missing or hidden button makes this a no-op, so callers can pass the getters' results
        // unchecked.
        if (node != nullptr && node->isVisible()) {
            tapNode(game_.harness, *node);
        }
    }
    void seen(int number) {
        if (std::find(deeds_.popupsSeen.begin(), deeds_.popupsSeen.end(), number) ==
            deeds_.popupsSeen.end()) {
            deeds_.popupsSeen.push_back(number);
        }
    }

    void handleTopPopup() {
        const int top = game_.popups().back();
        // Noted before the closing check, so a popup first met while it is already closing still
        // counts as seen.
        seen(top);
        if (topPopupClosing()) {
            return;
        }
        switch (top) {
            case POPUP_ANIMAL_UPGRADE:
                // Every other offer is taken; the rest are declined.
                if ((deeds_.upgradesTaken + deeds_.upgradesDeclined) % 2 == 0) {
                    // The sum of both counters is the number of offers handled so far: at 0 the
                    // offer is taken, at 1 declined, at 2 taken again.
                    tap(popup()->getOKBtn());
                    ++deeds_.upgradesTaken;
                } else {
                    tap(popup()->getCloseBtn());
                    ++deeds_.upgradesDeclined;
                }
                return;
            case POPUP_ANIMAL_SHOP:
                buyCheapest();
                tap(popup()->getCloseBtn());
                return;
            case POPUP_MISSION:
                claimMissions();
                tap(popup()->getCloseBtn());
                return;
            case POPUP_EXIT:
            case POPUP_OPTION:
            case POPUP_ENCYCLOPEDIA:
                game_.harness.backKey();
                return;
            default:
                // The close button where the popup shows one, else its OK button, else the back key.
                for (const Node* button : {static_cast<const Node*>(popup()->getCloseBtn()),
                                           static_cast<const Node*>(popup()->getOKBtn())}) {
                    if (button != nullptr && button->isVisible()) {
                        tap(button);
                        return;
                    }
                }
                game_.harness.backKey();
                return;
        }
    }

    // Buys at most one basic pet per shop visit. A failed assertion here returns from this helper
    // only, so handleTopPopup still goes on to tap the close button.
    void buyCheapest() {
        auto* shop = dynamic_cast<GamePopupAnimalShop*>(popup());
        ASSERT_NE(shop, nullptr);
        for (const auto& row : shop->getRows()) {
            Button* buy = row->getBuyBtn();
            if (buy != nullptr && buy->isEnabled() && row->getPetData() != nullptr &&
                row->getPetData()->number == PET_NUMBER_BASIC) {
                const std::string before = BoardFixture::cash();
                // The list may have scrolled the row out of sight: bring it into view first.
                shop->getList()->jumpToTop();
                tap(buy);
                // Only a change in the coins proves that the tap bought something; a press without
                // effect is not counted.
                if (BoardFixture::cash() != before) {
                    ++deeds_.purchases;
                }
                return;
            }
        }
    }

    // Claims the first reward that can be pressed and leaves the others for a later visit. As in
    // buyCheapest, the claim counts only if the coins changed.
    void claimMissions() {
        auto* missions = dynamic_cast<GamePopupMission*>(popup());
        ASSERT_NE(missions, nullptr);
        for (const auto& row : missions->getDailyRows()) {
            Button* reward = row->getRewardBtn();
            if (reward != nullptr && reward->isEnabled() && reward->isVisible()) {
                const std::string before = BoardFixture::cash();
                missions->getDailyList()->jumpToTop();
                tap(reward);
                if (BoardFixture::cash() != before) {
                    ++deeds_.missionsClaimed;
                }
                return;
            }
        }
    }

    // Runs a 30 second timetable: shop at 5, sale at 12, missions at 17, another HUD screen at 21,
    // and gift boxes or merges in the other seconds. A slot that falls while a popup is open is
    // skipped, not postponed.
    void act(int second) {
        GameUIMerge* hud = game_.hud();
        ASSERT_NE(hud, nullptr);
        switch (second % 30) {
            case 5:
                tap(hud->getPetShopButton());
                return;
            case 12:
                // The first possible sale is at second 132, the first one past 120 that leaves 12
                // in the cycle. A drop that sells nothing leaves sales at 0, so the next try comes
                // at 162.
                if (second >= 120 && deeds_.sales == 0) {
                    sellLowest();
                }
                return;
            case 17:
                tap(hud->getMissionButton());
                return;
            case 21: {
                // The HUD's other screens, one after another.
                const int turn = (second / 30) % 4;
                if (turn == 0) {
                    tap(hud->getEncyclopediaButton());
                } else if (turn == 1) {
                    tap(hud->getOptionButton());
                } else if (turn == 2) {
                    game_.harness.backKey();  // with nothing open: the exit popup
                } else {
                    tap(hud->getTubeButton());
                }
                return;
            }
            default:
                // Gift boxes go first; a pair is merged only in a second when no box can be
                // tapped.
                if (!openGiftBox()) {
                    mergePair();
                }
        }
    }

    bool openGiftBox() {
        for (tagMERGETILEINFO* cell : game_.openCells()) {
            if (cell->fnPetNumber() == PET_NUMBER_SPECIAL_BOX && !cell->busy) {
                game_.harness.tap(game_.cellWorld(cell));
                return true;
            }
        }
        return false;
    }

    // Remembers the first cell seen for each pet number and drags it onto the next cell with the
    // same number. With pets 1, 2, 1 the first cell is dragged onto the third. Boxes, busy cells
    // and numbers below the basic pet are passed over, and one call makes at most one drag.
    void mergePair() {
        std::map<int, tagMERGETILEINFO*> first;
        for (tagMERGETILEINFO* cell : game_.openCells()) {
            const int number = cell->fnPetNumber();
            if (number < PET_NUMBER_BASIC || number == PET_NUMBER_SPECIAL_BOX || cell->busy) {
                continue;
            }
            if (const auto match = first.find(number); match != first.end()) {
                drag(match->second, game_.cellWorld(cell));
                ++deeds_.merges;
                return;
            }
            first.emplace(number, cell);
        }
    }

    void sellLowest() {
        tagMERGETILEINFO* lowest = nullptr;
        for (tagMERGETILEINFO* cell : game_.openCells()) {
            const int number = cell->fnPetNumber();
            // The strict comparison keeps the earliest cell when several share the lowest number.
            if (number >= PET_NUMBER_BASIC && number != PET_NUMBER_SPECIAL_BOX && !cell->busy &&
                (lowest == nullptr || number < lowest->fnPetNumber())) {
                lowest = cell;
            }
        }
        if (lowest == nullptr) {
            return;
        }
        drag(lowest, worldCentre(*game_.hud()->getBin()));
        // The cell is empty right after the drop only if the bin took the pet.
        if (lowest->pet == nullptr) {
            ++deeds_.sales;
        }
    }

    void drag(const tagMERGETILEINFO* from, Vec2 to) {
        const Vec2 start = game_.cellWorld(from);
        game_.harness.touchBegan(start);
        // The move passes through the midpoint, so the game sees a finger travelling and not a
        // jump: from (0, 0) to (100, 40) it goes by (50, 20).
        game_.harness.touchMoved(start + (to - start) * 0.5f);
        game_.harness.touchMoved(to);
        game_.harness.touchEnded(to);
    }

    BoardFixture& game_;
    Deeds deeds_;
};

// Accepts digits only: "3000" passes, while an empty string, "-5", "1.5" and "1e6" fail. Working
// on the text avoids any overflow on large amounts.
bool isWholeNumber(const std::string& amount) {
    return !amount.empty() && amount.find_first_not_of("0123456789") == std::string::npos;
}

// Includes open cells without a pet, so comparing two boards also shows a cell that opened, closed
// or lost its pet.
Board boardOf(const BoardFixture& game) {
    Board board;
    for (const tagMERGETILEINFO* cell : game.openCells()) {
        board[{cell->mapPos.x, cell->mapPos.y}] = cell->fnPetNumber();
    }
    return board;
}

TEST(WholeGameTest, TenMinutesOfPlayThroughTouchesKeepTheGameSoundAndSurviveARestart) {
    BoardStart start = noTimeAway(9, "3000", 4);
    start.arrivals = true;
    BoardFixture game(start);
    Player player(game);
    const int levelAtStart = GameData::getShareGameData()->fnCurrentLevel()->level;

    for (int second = 0; second < kPlaySeconds; ++second) {
        player.playOneSecond(second);
        ASSERT_TRUE(isWholeNumber(BoardFixture::cash())) << "at " << second << " s: " << BoardFixture::cash();
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < 10; ++y) {
                const tagMERGETILEINFO* cell = game.cell(x, y);
                // Positions without a cell and cells without a pet pass; a pet is allowed only on
                // an open cell. Checking every second makes the message tell when the rule was
                // first broken.
                ASSERT_TRUE(cell == nullptr || cell->pet == nullptr || cell->fnIsOpen())
                    << "a pet on the closed cell " << x << "," << y << " at " << second << " s";
            }
        }
    }
    player.closeEverything();
    EXPECT_TRUE(game.popups().empty());

    const Deeds& deeds = player.deeds();
    EXPECT_GT(deeds.purchases, 0);
    // Auto-merge joins most pairs before the player can: a few are left for the finger.
    EXPECT_GT(deeds.merges, 0);
    // Exactly one, because act stops selling once a sale has been counted.
    EXPECT_EQ(deeds.sales, 1);
    EXPECT_GT(deeds.upgradesTaken, 0);
    EXPECT_GT(deeds.upgradesDeclined, 0);
    EXPECT_GT(deeds.missionsClaimed, 0);
    EXPECT_GT(GameData::getShareGameData()->fnCurrentLevel()->level, levelAtStart);
    for (int number : {POPUP_ANIMAL_SHOP, POPUP_ENCYCLOPEDIA, POPUP_ANIMAL_UPGRADE, POPUP_NEW_PET_OPEN,
                       POPUP_LEVEL_UP, POPUP_OPTION, POPUP_MISSION, POPUP_EXIT}) {
        EXPECT_NE(std::find(deeds.popupsSeen.begin(), deeds.popupsSeen.end(), number), deeds.popupsSeen.end())
            << "never saw popup " << number;
    }

    // Taken after closeEverything, whose frames can still bring income and new pets. No frame is
    // stepped between this snapshot and the restart, so both sides describe the same moment.
    const Board before = boardOf(game);
    const std::string cash = BoardFixture::cash();
    game.harness.restart();
    game.harness.bootToPlay();
    EXPECT_EQ(boardOf(game), before);
    EXPECT_EQ(BoardFixture::cash(), cash);
}

}  // namespace
}  // namespace qm::test
