#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/sim/PlayerHands.h"

// When the casual player comes back: every N minutes of game time from the start, or at times of
// day on the game's local clock (so the zone and its daylight-saving days decide the game times).
struct VisitSchedule {
    int everyMinutes = 30;
    // Minutes after local midnight, ascending; empty: every N minutes.
    std::vector<int> dailyMinutes;

    // "every 30 min" or "at 08:00, 12:30, 21:00".
    std::string text() const;
    // The game time of the first visit after `closedAt`, the game's clock reading now.
    double next(double closedAt) const;
};

// What a simulated player does with the game. Every second of game time while the game is open, the
// policy looks at the screen and does at most one thing: leaves the title, answers the popup on top,
// opens a gift box, merges a pair, sells a pet to make room, takes the balloon, opens the shop or the
// missions. Until the tutorial is finished, every policy plays through what the screen shows; after
// it, `idle` never touches the game, `casual` comes back by its schedule and, after a minute at
// least, leaves once nothing is left to do, `engaged` never stops.
//
// Choices a player makes, each the same for casual and engaged: when it is time to look into the shop
// and the board is full with no two pets that merge, the lowest pets are sold on the bin until two
// cells are free, and the purchases that follow pair up with a pet on the board (so purchases, merges
// and arrivals go on on a board that would freeze); auto-merge
// and double coins are always in force, so their HUD buttons, which only show that, are never touched.
class Policy {
public:
    // "idle", "casual" or "engaged"; casual comes back by the schedule.
    static std::optional<Policy> named(const std::string& name, VisitSchedule schedule = {});

    // One second of play at game time `now` (seconds since the start); true when it did something.
    bool playSecond(PlayerHands& hands, double now);
    // Whether the player has closed the game (casual, after a visit with nothing left to do).
    bool wantsToLeave() const { return leaving_; }
    // Starts the next visit after a close; returns the game time it begins.
    double nextVisit(double closedAt);
    const std::string& name() const { return name_; }
    const VisitSchedule& schedule() const { return schedule_; }
    bool isCasual() const { return kind_ == Kind::Casual; }

private:
    enum class Kind { Idle, Casual, Engaged };
    Policy(Kind kind, std::string name, VisitSchedule schedule);
    bool playAsTaught(PlayerHands& hands, double now, const PlayerTaste& taste);

    Kind kind_;
    std::string name_;
    VisitSchedule schedule_;
    bool leaving_ = false;
    double visitStart_ = 0.0;
    bool shopVisited_ = false;
    double lastShop_ = -1.0e9;
    int idleSeconds_ = 0;
};
