#include "app/sim/Policy.h"

#include <cmath>
#include <utility>

namespace {

// A player looks into the shop this often while there is room on the board, in seconds.
constexpr double kShopEvery = 30.0;
// A casual visit lasts a minute at least; after it, it ends once this many seconds pass with
// nothing to do, or after kLongestVisit.
constexpr int kSecondsBeforeLeaving = 3;
constexpr double kShortestVisit = 60.0;
constexpr double kLongestVisit = 300.0;

}  // namespace

std::optional<Policy> Policy::named(const std::string& name, int everyMinutes) {
    if (name == "idle") {
        return Policy(Kind::Idle, name, 0);
    }
    if (name == "casual") {
        return Policy(Kind::Casual, name, everyMinutes);
    }
    if (name == "engaged") {
        return Policy(Kind::Engaged, name, 0);
    }
    return std::nullopt;
}

Policy::Policy(Kind kind, std::string name, int everyMinutes)
    : kind_(kind), name_(std::move(name)), everyMinutes_(everyMinutes) {}

bool Policy::playSecond(PlayerHands& hands, double now) {
    if (hands.leaveTitle()) {
        return true;
    }
    if (hands.titleShown()) {
        return false;
    }
    if (!hands.tutorialFinished()) {
        return hands.playTutorialStep();
    }
    switch (kind_) {
        case Kind::Idle:
            return false;
        case Kind::Engaged:
            return playAsTaught(hands, now, {PetChoice::BestValue, true, true});
        case Kind::Casual:
            break;
    }
    const bool acted = playAsTaught(hands, now, {PetChoice::Cheapest, false, false});
    idleSeconds_ = acted ? 0 : idleSeconds_ + 1;
    const double visited = now - visitStart_;
    if (!hands.popupShown() && shopVisited_ && visited >= kShortestVisit &&
        (idleSeconds_ >= kSecondsBeforeLeaving || visited >= kLongestVisit)) {
        leaving_ = true;
    }
    return acted;
}

bool Policy::playAsTaught(PlayerHands& hands, double now, const PlayerTaste& taste) {
    if (hands.popupShown()) {
        return hands.answerPopup(taste);
    }
    if (hands.openGiftBox() || hands.mergePair() || hands.tapBalloon()) {
        return true;
    }
    const bool room = hands.boardHasRoom();
    if (room && now - lastShop_ >= kShopEvery) {
        shopVisited_ = true;
        lastShop_ = now;
        return hands.openShop();
    }
    // With the board full there is nothing to buy: the shop counts as seen.
    shopVisited_ = shopVisited_ || !room;
    return taste.claimsMissions && hands.openMissionsWithReward();
}

double Policy::nextVisit(double closedAt) {
    leaving_ = false;
    shopVisited_ = false;
    idleSeconds_ = 0;
    // Visits begin on the clock of the schedule: every N minutes from the start.
    const double every = everyMinutes_ * 60.0;
    visitStart_ = (std::floor(closedAt / every) + 1.0) * every;
    return visitStart_;
}
