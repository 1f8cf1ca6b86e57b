/*
 * Plays the tutorial by reading the current step from the tutorial manager, giving the matching
 * input through the session and stepping frames until the step changes. playUntil repeats
 * playStep, which passes the step it read to act; act looks up the button, popup or tile at that
 * moment and taps or drags there. A false result means the target was not found or the wait ran
 * out. Only a reference to the session is kept, so the session must outlive the player.
 */
#include "drive/TutorialPlayer.h"

#include <vector>

#include "drive/ScreenPoint.h"
#include "engine/app/HeadlessRunner.h"
#include "game/board/GamePlayMerge.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMerge.h"
#include "game/hud/GameUIMgr.h"
#include "game/popups/GamePopupAnimalShop.h"
#include "game/popups/GamePopupAnimalShopItem.h"
#include "game/popups/GamePopupBase.h"
#include "game/popups/GamePopupMgr.h"
#include "game/popups/GamePopupTutorial.h"

namespace qm::drive {
namespace {

GamePlayMerge* board() {
    return GameBase::getShareGameBase()->getGamePlayMerge();
}

// A popup is on top and its opening spring has ended.
bool settledOnTop(int number) {
    const std::vector<int>& stack = GamePopupMgr::getShareGamePopupMgr()->getPopupStack();
    const GamePopupBase* top =
        stack.empty() || stack.back() != number ? nullptr : TutorialPlayer::popup(number);
    // A popup without a body has no opening actions to wait for, so it counts as settled.
    return top != nullptr && (top->getBody() == nullptr || top->getBody()->getNumberOfRunningActions() == 0);
}

}  // namespace

GameTutorialMgr& TutorialPlayer::tutorial() {
    return *GameTutorialMgr::getShareGameTutorialMgr();
}

GameUIMerge* TutorialPlayer::hud() {
    return GameUIMgr::getShareGameUIMgr()->getGameUIMerge();
}

GamePopupBase* TutorialPlayer::popup(int number) {
    return GamePopupMgr::getShareGamePopupMgr()->fnFindPopup(number);
}

Node* TutorialPlayer::firstPetBuyButton() {
    auto* shop = dynamic_cast<GamePopupAnimalShop*>(popup(POPUP_ANIMAL_SHOP));
    if (shop == nullptr) {
        return nullptr;
    }
    for (const auto& row : shop->getRows()) {
        // Matching by pet number keeps the result independent of the order of the rows.
        if (row->getPetData()->number == PET_NUMBER_BASIC) {
            return row->getBuyBtn();
        }
    }
    return nullptr;
}

bool TutorialPlayer::waitFor(const std::function<bool()>& done, double seconds) {
    // The cast truncates, so one frame is added to keep the bound from falling short: 1 s at an
    // interval of 0.25 s would allow 5 frames.
    const int frames = static_cast<int>(seconds / HeadlessRunner::kFrameInterval) + 1;
    for (int i = 0; i < frames && !done(); ++i) {
        session_.step();
    }
    // Asked again after the last frame, and also after it has already held, so `done` should have
    // no side effects.
    return done();
}

bool TutorialPlayer::playStep() {
    // Read before the reaction frames: if the step changes during them, act still plays the old
    // one and the wait below ends at once.
    const eTUTORIAL_NUM before = step();
    // A player needs a moment to see the step; the HUD unlocks its button on its next tick.
    session_.step(kReactionFrames);
    if (!act(before)) {
        return false;
    }
    return waitFor([before] { return step() != before; });
}

bool TutorialPlayer::playUntil(eTUTORIAL_NUM target) {
    // Steps are compared by enum order, so a tutorial that is already past the target, or jumps
    // over it, gives false.
    while (step() < target) {
        if (!playStep()) {
            return false;
        }
    }
    return step() == target;
}

void TutorialPlayer::tapStorm() {
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Columns fall at x = 90, 270, 450 and 630, rows at y = 100 up to 1180, all inside the
            // 720 x 1280 design frame.
            session_.tap(GameSession::designToWorld(Vec2(90.0f + 180.0f * static_cast<float>(column),
                                                         100.0f + 216.0f * static_cast<float>(row))));
        }
    }
}

Vec2 TutorialPlayer::tileCentre(Vec2 mapPos) const {
    return board()->fnCellWorldPosition(board()->fnFindTileInfoAtMapPos(mapPos));
}

void TutorialPlayer::dragSecondPetOntoFirst() {
    const Vec2 from = tileCentre(Vec2(1, 0));
    const Vec2 to = tileCentre(Vec2(0, 0));
    session_.touchBegan(from);
    // A frame runs before each quarter of the way, so the game sees the pet travel; the fourth
    // move reaches `to`, where the touch lifts.
    for (int i = 1; i <= 4; ++i) {
        session_.step();
        session_.touchMoved(from + (to - from) * (static_cast<float>(i) / 4.0f));
    }
    session_.touchEnded(to);
}

bool TutorialPlayer::tapNodeAt(const Node* node) {
    if (node == nullptr) {
        return false;
    }
    session_.tap(worldCentre(*node));
    return true;
}

bool TutorialPlayer::act(eTUTORIAL_NUM current) {
    switch (current) {
        case TUTORIAL_NONE:
            return board() != nullptr && board()->getTitleRecord() != nullptr &&
                   tapNodeAt(board()->getTitleRecord()->startButton.get());
        case TUTORIAL_STEP_2:
            // The extra 0.05 s puts the tap at about 4.85 s, just after the touch lock ends.
            session_.runFor(kGreetingSeconds + 0.05);
            session_.tap(GameSession::designToWorld(Vec2(360, 640)));
            return true;
        case TUTORIAL_STEP_4:
            return tapNodeAt(hud()->getTubeButton());
        case TUTORIAL_STEP_5:
        case TUTORIAL_STEP_7:
        case TUTORIAL_STEP_15: {
            auto* message = dynamic_cast<GamePopupTutorial*>(popup(POPUP_TUTORIAL));
            // A missing popup, or one of another type, fails the step without a tap.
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
            // The button is tapped only once the opening actions have ended; a wait that succeeds
            // also guarantees that the popup exists.
            return waitFor([] { return settledOnTop(POPUP_NEW_PET_OPEN); }) &&
                   tapNodeAt(popup(POPUP_NEW_PET_OPEN)->getOKBtn());
        default:
            // The other steps move on by themselves.
            return true;
    }
}

}  // namespace qm::drive
