#include "app/sim/Policy.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

namespace {

// A player looks into the shop this often while there is room on the board, in seconds.
constexpr double kShopEvery = 30.0;
// A casual visit lasts a minute at least; after it, it ends once this many seconds pass with
// nothing to do, or after kLongestVisit.
constexpr int kSecondsBeforeLeaving = 3;
constexpr double kShortestVisit = 60.0;
constexpr double kLongestVisit = 300.0;

constexpr int kMinutesPerDay = 24 * 60;
// A schedule's next visit lies within the next two local days (a daylight-saving day included).
constexpr int kDaysLooked = 3;

}  // namespace

std::string VisitSchedule::text() const {
    if (dailyMinutes.empty()) {
        return qm::format("every %d min", everyMinutes);
    }
    std::string times = "at";
    for (const int minute : dailyMinutes) {
        times += qm::format(" %02d:%02d,", minute / 60, minute % 60);
    }
    times.pop_back();
    return times;
}

double VisitSchedule::next(double closedAt) const {
    if (dailyMinutes.empty()) {
        const double every = everyMinutes * 60.0;
        return (std::floor(closedAt / every) + 1.0) * every;
    }
    const qm::Clock& clock = qm::Clock::shared();
    const std::int64_t now = clock.now();
    const std::tm today = clock.localTime(now);
    for (int day = 0; day < kDaysLooked; ++day) {
        for (const int minute : dailyMinutes) {
            std::tm visit = today;
            visit.tm_mday += day;
            visit.tm_hour = minute / 60;
            visit.tm_min = minute % 60;
            visit.tm_sec = 0;
            visit.tm_isdst = -1;
            const std::int64_t at = clock.fromLocalTime(visit);
            if (at > now) {
                return closedAt + static_cast<double>(at - now);
            }
        }
    }
    // Not reached: every day holds each time of day, or the hour after a skipped one.
    return closedAt + kMinutesPerDay * 60.0;
}

std::optional<Policy> Policy::named(const std::string& name, VisitSchedule schedule) {
    if (name == "idle") {
        return Policy(Kind::Idle, name, {});
    }
    if (name == "casual") {
        return Policy(Kind::Casual, name, std::move(schedule));
    }
    if (name == "engaged") {
        return Policy(Kind::Engaged, name, {});
    }
    return std::nullopt;
}

Policy::Policy(Kind kind, std::string name, VisitSchedule schedule)
    : kind_(kind), name_(std::move(name)), schedule_(std::move(schedule)) {}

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
    const bool shopDue = now - lastShop_ >= kShopEvery;
    // A frozen board is sold from only when the player is about to shop.
    if (shopDue && hands.sellToMakeRoom()) {
        return true;
    }
    const bool room = hands.boardHasRoom();
    if (room && shopDue) {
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
    visitStart_ = schedule_.next(closedAt);
    return visitStart_;
}
