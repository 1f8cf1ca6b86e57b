#pragma once

#include <cstdint>
#include <string>

#include "app/sim/CoinFlows.h"
#include "app/sim/CsvFile.h"

// The casual player's visits as a CSV, a row a visit: when it came back (game time and the game's
// local time), how long it was away, what the time away credited and what the welcome-back popup's
// bonus added, and when it left.
class VisitLog {
public:
    bool open(const std::string& path);
    // A visit begins at game time `at` after `awaySeconds` away; `wallClock` is the game's clock.
    void begin(double at, double awaySeconds, std::int64_t wallClock);
    void add(CashFlow flow, const std::string& amount) { flows_.add(flow, amount); }
    void end(double at);
    bool close() { return csv_.close(); }

private:
    CsvFile csv_;
    int visit_ = 0;
    double at_ = 0.0;
    double away_ = 0.0;
    std::string localTime_;
    CoinFlows flows_;
    bool open_ = false;
};
