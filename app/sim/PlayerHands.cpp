/*
 * Turns what the game currently shows into a single player action, sent as a tap, a drag or the
 * back key. The board, HUD and popup are looked up afresh in each call, so no pointer to them
 * outlives it. Selling and buying are tied together by makingRoom_: a sale on a full board sets
 * it, it narrows what the shop purchase may pick, and the purchase that fills the board clears it.
 * Callers repeat the calls over time, since scrolling to a row and pressing its button take
 * separate calls.
 */
#include "app/sim/PlayerHands.h"

#include <algorithm>
#include <map>

#include "drive/ScreenPoint.h"
#include "drive/TutorialPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "game/board/GamePlayMerge.h"
#include "game/board/tagMERGETILEINFO.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMerge.h"
#include "game/hud/GameUIMgr.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupAnimalShop.h"
#include "game/popups/GamePopupAnimalShopItem.h"
#include "game/popups/GamePopupBase.h"
#include "game/popups/GamePopupMgr.h"
#include "game/popups/GamePopupMission.h"
#include "game/popups/GamePopupMissionAchievement.h"
#include "game/popups/GamePopupMissionDailyMission.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameMath.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

bool isPet(const tagMERGETILEINFO* cell) {
    const int number = cell->fnPetNumber();
    // Gift boxes are opened, not merged or sold, and a busy cell is left alone until the game has
    // finished with it.
    return number >= PET_NUMBER_BASIC && number != PET_NUMBER_SPECIAL_BOX && !cell->busy;
}

// Whether two pets of this number merge: the table has a next pet (the highest one never merges).
bool merges(int number) {
    return GameData::getShareGameData()->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(number + 1)) !=
           nullptr;
}

bool isGreater(const std::string& a, const std::string& b) {
    return GameMath::fnTextNumberNegativeCheck(a, b) == 1;
}

// Whether a's coins for each coin of its price beat b's: a.coin * b.price > b.coin * a.price.
bool paysBetter(const tagPETDATA& a, const tagPETDATA& b) {
    // Cross-multiplying avoids dividing decimal text. A pet giving 6 coins for 100 against one
    // giving 10 for 200 compares 6 * 200 = 1200 with 10 * 100 = 1000, so the first pays better.
    return isGreater(GameMath::fnTextNumberCalculator(a.coinValue, b.fnCurrentPrice(), CALC_MULTIPLY),
                     GameMath::fnTextNumberCalculator(b.coinValue, a.fnCurrentPrice(), CALC_MULTIPLY));
}

}  // namespace

GamePlayMerge* PlayerHands::board() const {
    GameBase* root = GameBase::getShareGameBase();
    return root != nullptr ? root->getGamePlayMerge() : nullptr;
}

GameUIMerge* PlayerHands::hud() const {
    return GameUIMgr::getShareGameUIMgr()->getGameUIMerge();
}

GamePopupBase* PlayerHands::popup() const {
    const int top = topPopup();
    return top == 0 ? nullptr
                    : GamePopupMgr::getShareGamePopupMgr()->fnFindPopup(static_cast<ePOPUP_NUMBER>(top));
}

// True means a tap was sent, not that the game acted on it; buyPet therefore checks the cash
// afterwards.
bool PlayerHands::touch(const qm::Node* node) {
    if (!qm::drive::isShown(node)) {
        return false;
    }
    session_.tap(qm::drive::worldCentre(*node));
    return true;
}

bool PlayerHands::titleShown() const {
    const GamePlayMerge* merge = board();
    return merge != nullptr && merge->fnTitleExist();
}

bool PlayerHands::leaveTitle() {
    const GamePlayMerge* merge = board();
    // The title still exists while it is leaving, so without the last test the start button could
    // be tapped again.
    if (merge == nullptr || !merge->fnTitleExist() || merge->getTitleLeaving()) {
        return false;
    }
    return touch(merge->getTitleRecord()->startButton.get());
}

bool PlayerHands::popupShown() const {
    return topPopup() != 0;
}

int PlayerHands::topPopup() const {
    const auto& stack = GamePopupMgr::getShareGamePopupMgr()->getPopupStack();
    return stack.empty() ? 0 : stack.back();
}

bool PlayerHands::tutorialFinished() const {
    return GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH);
}

bool PlayerHands::playTutorialStep() {
    return qm::drive::TutorialPlayer(session_).playStep();
}

bool PlayerHands::answerPopup(const PlayerTaste& taste) {
    GamePopupBase* top = popup();
    // A popup that is already closing gets no further input.
    if (top == nullptr || top->getCloseAction()) {
        return false;
    }
    switch (topPopup()) {
        case POPUP_ANIMAL_SHOP:
            // The order matters: the close button is tried only when no pet is wanted, no cell is
            // free or buyPet did nothing, so the shop stays open from one purchase to the next.
            return (taste.pets != PetChoice::None && boardHasRoom() && buyPet(taste.pets)) ||
                   touch(top->getCloseBtn());
        case POPUP_MISSION:
            // Claims one reward a call and closes the list once claimMission finds nothing more to
            // do.
            return claimMission() || touch(top->getCloseBtn());
        case POPUP_ANIMAL_UPGRADE:
            return touch(taste.takesUpgrades ? top->getOKBtn() : top->getCloseBtn());
        case POPUP_EXIT:
        case POPUP_OPTION:
        case POPUP_ENCYCLOPEDIA:
            session_.backKey();
            return true;
        default:
            return answerPlainPopup();
    }
}

// The OK button where the popup shows one (taking what it offers), else its close button, else the
// back key.
bool PlayerHands::answerPlainPopup() {
    GamePopupBase* top = popup();
    if (touch(top->getOKBtn()) || touch(top->getYesBtn()) || touch(top->getCloseBtn())) {
        return true;
    }
    session_.backKey();
    return true;
}

bool PlayerHands::buyPet(PetChoice choice) {
    auto* shop = dynamic_cast<GamePopupAnimalShop*>(popup());
    if (shop == nullptr) {
        return false;
    }
    const std::string cash = GameUserData::getShareGameUserData()->getCash();
    // Outside room-making the set is empty, so the taste alone decides.
    const std::set<int> pairing = makingRoom_ ? lonePets() : std::set<int>();
    GamePopupAnimalShopItem* wanted = nullptr;
    for (const auto& row : shop->getRows()) {
        const tagPETDATA* pet = row->getPetData();
        if (pet == nullptr || !row->isKnown() || row->getBuyBtn() == nullptr ||
            !row->getBuyBtn()->isEnabled()) {
            continue;
        }
        // A pet that pairs with a lone one wins at once, whatever its price or value, because the
        // merge it allows frees a cell.
        if (pairing.count(pet->number) != 0) {
            wanted = row.get();
            break;
        }
        // Making room, a pet that never merges (the highest) would freeze the board again.
        if (makingRoom_ && !merges(pet->number)) {
            continue;
        }
        // The best row so far; none yet means this one is taken without comparing.
        const tagPETDATA* best = wanted != nullptr ? wanted->getPetData() : nullptr;
        const bool better = best == nullptr || (choice == PetChoice::Cheapest
                                                    ? isGreater(best->fnCurrentPrice(), pet->fnCurrentPrice())
                                                    : paysBetter(*pet, *best));
        if (better) {
            wanted = row.get();
        }
    }
    // The price is checked only after the choice: if the wanted pet costs too much, nothing
    // cheaper is bought in its place and the player keeps saving.
    if (wanted == nullptr || isGreater(wanted->getPetData()->fnCurrentPrice(), cash)) {
        return false;
    }
    // The scroll uses up this call. The next one chooses again from the start and presses the
    // button once it is in view.
    if (scrollToward(*shop->getList(), *wanted->getBuyBtn())) {
        return true;
    }
    if (!touch(wanted->getBuyBtn())) {
        return false;
    }
    // The changed cash is the sign that the press bought something; only then does the purchase
    // count.
    if (GameUserData::getShareGameUserData()->getCash() != cash) {
        ++purchases_;
        // Room-making ends with the purchase that takes the last free cell; until then the next
        // ones also look for pairs.
        makingRoom_ = makingRoom_ && boardHasRoom();
        return true;
    }
    return false;
}

// Without a board the count is 0, so boardHasRoom answers false and nothing is bought.
int PlayerHands::freeCells() const {
    const GamePlayMerge* merge = board();
    int free = 0;
    for (const tagMERGETILEINFO* cell :
         merge != nullptr ? merge->fnOpenCells() : std::vector<tagMERGETILEINFO*>()) {
        free += cell->pet == nullptr ? 1 : 0;
    }
    return free;
}

std::set<int> PlayerHands::lonePets() const {
    std::map<int, int> counts;
    if (const GamePlayMerge* merge = board()) {
        for (const tagMERGETILEINFO* cell : merge->fnOpenCells()) {
            // The highest pet is left out, as a second one would not merge with it.
            if (isPet(cell) && merges(cell->fnPetNumber())) {
                ++counts[cell->fnPetNumber()];
            }
        }
    }
    std::set<int> lone;
    for (const auto& [number, count] : counts) {
        // Pets numbered 3, 3 and 5 give only 5: the two 3s can already merge with each other.
        if (count == 1) {
            lone.insert(number);
        }
    }
    return lone;
}

bool PlayerHands::scrollToward(qm::ListView& list, const qm::Node& row) {
    // A drag moves the list by its length; a third of the view a step keeps the finger inside it.
    const qm::Rect view = qm::drive::worldBox(list);
    const qm::Vec2 at = qm::drive::worldCentre(row);
    // Only the centre of the row has to be inside, since that is where touch taps.
    if (view.containsPoint(at)) {
        return false;
    }
    const float step = view.size.height / 3.0f;
    // In a view 300 high with its middle at 150, a row centred at -200 asks for 350 and is held to
    // 100.
    const float rise = std::clamp(view.midY() - at.y, -step, step);
    // Starting half the distance before the middle centres the drag on the view: in that example
    // the finger goes from 100 to 200.
    const qm::Vec2 from(view.midX(), view.midY() - rise / 2.0f);
    session_.drag(from, from + qm::Vec2(0.0f, rise));
    return true;
}

bool PlayerHands::claimMission() {
    auto* missions = dynamic_cast<GamePopupMission*>(popup());
    if (missions == nullptr) {
        return false;
    }
    // Shared by both tabs, whose rows have different types. It acts on the first reward that can
    // be claimed, either scrolling towards it or tapping it.
    const auto claim = [this](const auto& rows, qm::ListView* list) {
        for (const auto& row : rows) {
            qm::Button* reward = row->getRewardBtn();
            if (reward != nullptr && reward->isEnabled() && qm::drive::isShown(reward)) {
                return scrollToward(*list, *reward) || touch(reward);
            }
        }
        return false;
    };
    // Daily rewards come first; when none is left, the achievements tab is opened once. The flag
    // is set only if that tap was sent, and it keeps a return to the daily tab from switching over
    // again.
    if (missions->getCurrentTab() == MISSION_OPEN_DAILY) {
        return claim(missions->getDailyRows(), missions->getDailyList()) ||
               (!achievementsSeen_ && (achievementsSeen_ = touch(missions->getAchievementTabBtn())));
    }
    if (claim(missions->getAchievementRows(), missions->getAchievementList())) {
        return true;
    }
    // Nothing is left in either tab: the flag is reset for the next visit, and false makes
    // answerPopup close the list.
    achievementsSeen_ = false;
    return false;
}

bool PlayerHands::openGiftBox() {
    GamePlayMerge* merge = board();
    if (merge == nullptr) {
        return false;
    }
    for (tagMERGETILEINFO* cell : merge->fnOpenCells()) {
        // A busy box is passed over, and a later call can tap it.
        if (cell->fnPetNumber() == PET_NUMBER_SPECIAL_BOX && !cell->busy) {
            session_.tap(merge->fnCellWorldPosition(cell));
            return true;
        }
    }
    return false;
}

bool PlayerHands::mergePair() {
    GamePlayMerge* merge = board();
    if (merge == nullptr) {
        return false;
    }
    // The first cell seen for each pet number. On cells holding 2, 5, 2 the third finds the first,
    // and the first is dragged onto it.
    std::map<int, tagMERGETILEINFO*> first;
    for (tagMERGETILEINFO* cell : merge->fnOpenCells()) {
        if (!isPet(cell) || !merges(cell->fnPetNumber())) {
            continue;
        }
        if (const auto match = first.find(cell->fnPetNumber()); match != first.end()) {
            session_.drag(merge->fnCellWorldPosition(match->second), merge->fnCellWorldPosition(cell));
            return true;
        }
        first.emplace(cell->fnPetNumber(), cell);
    }
    return false;
}

bool PlayerHands::sellToMakeRoom() {
    GamePlayMerge* merge = board();
    const GameUIMerge* ui = hud();
    // On a full board the first sale is always allowed. It leaves one free cell and sets
    // makingRoom_, which allows a second sale; with two free cells the selling stops. A single
    // free cell without that flag is ordinary play and sells nothing.
    const int free = freeCells();
    if (merge == nullptr || ui == nullptr || free >= 2 || (free == 1 && !makingRoom_) ||
        !qm::drive::isShown(ui->getBin())) {
        return false;
    }
    tagMERGETILEINFO* lowest = nullptr;
    for (tagMERGETILEINFO* cell : merge->fnOpenCells()) {
        if (cell->pet == nullptr) {
            continue;
        }
        if (!isPet(cell)) {
            // A gift box or a pet on its way is something to wait for, not a reason to sell.
            return false;
        }
        // Strictly lower, so among equal pets the first cell found is sold.
        if (lowest == nullptr || cell->fnPetNumber() < lowest->fnPetNumber()) {
            lowest = cell;
        }
    }
    if (lowest == nullptr) {
        return false;
    }
    session_.drag(merge->fnCellWorldPosition(lowest), qm::drive::worldCentre(*ui->getBin()));
    // Set after the drag so that the next call may sell once more and buyPet starts looking for
    // pairs.
    makingRoom_ = true;
    return true;
}

bool PlayerHands::boardHasRoom() const {
    return freeCells() > 0;
}

bool PlayerHands::tapBalloon() {
    const GameUIMerge* ui = hud();
    // With no balloon in view touch sends nothing, and the answer is false.
    return ui != nullptr && touch(ui->getBallon());
}

bool PlayerHands::openShop() {
    const GameUIMerge* ui = hud();
    return ui != nullptr && touch(ui->getPetShopButton());
}

bool PlayerHands::openMissionsWithReward() {
    const GameUIMerge* ui = hud();
    // The dot only tells that there is something to collect; the tap goes to the button.
    return ui != nullptr && qm::drive::isShown(ui->getMissionDot()) && touch(ui->getMissionButton());
}
