#pragma once

#include <optional>
#include <string>

#include "app/sim/PlayerHands.h"

// What a simulated player does with the game. Every second of game time while the game is open, the
// policy looks at the screen and does at most one thing: leaves the title, answers the popup on top,
// opens a gift box, merges a pair, takes the balloon, opens the shop or the missions. Until the
// tutorial is finished, every policy plays through what the screen shows; after it, `idle` never
// touches the game, `casual` comes back every few minutes and, after a minute at least, leaves
// once nothing is left to do, `engaged` never stops.
class Policy {
public:
    // "idle", "casual" or "engaged"; casual comes back every `everyMinutes` of game time.
    static std::optional<Policy> named(const std::string& name, int everyMinutes);

    // One second of play at game time `now` (seconds since the start); true when it did something.
    bool playSecond(PlayerHands& hands, double now);
    // Whether the player has closed the game (casual, after a visit with nothing left to do).
    bool wantsToLeave() const { return leaving_; }
    // Starts the next visit after a close; returns the game time it begins.
    double nextVisit(double closedAt);
    const std::string& name() const { return name_; }

private:
    enum class Kind { Idle, Casual, Engaged };
    Policy(Kind kind, std::string name, int everyMinutes);
    bool playAsTaught(PlayerHands& hands, double now, const PlayerTaste& taste);

    Kind kind_;
    std::string name_;
    int everyMinutes_ = 0;
    bool leaving_ = false;
    double visitStart_ = 0.0;
    bool shopVisited_ = false;
    double lastShop_ = -1.0e9;
    int idleSeconds_ = 0;
};
