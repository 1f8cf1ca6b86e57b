/*
 * Collects one visit at a time between begin and end, and writes it as a CSV row at the end.
 */
#include "app/sim/VisitLog.h"

#include <ctime>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

bool VisitLog::open(const std::string& path) {
    return csv_.open(path, "visit,back_at,local_time,away_seconds,away_credit,welcome_bonus,left_at");
}

void VisitLog::begin(double at, double awaySeconds, std::int64_t wallClock) {
    const std::tm local = qm::Clock::shared().localTime(wallClock);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    at_ = at;
    away_ = awaySeconds;
    localTime_ = text;
    // Totals start afresh here, so an amount counts for a visit only when added after its begin.
    flows_ = CoinFlows();
    open_ = true;
}

void VisitLog::end(double at) {
    // An end without a begin, or a second end, writes no row and uses up no visit number.
    if (!csv_.isOpen() || !open_) {
        return;
    }
    open_ = false;
    csv_.row(qm::format("%d,%.0f,%s,%.0f,\"%s\",\"%s\",%.0f", visit_++, at_, localTime_.c_str(), away_,
                        flows_.total(CashFlow::TimeAway).c_str(),
                        flows_.total(CashFlow::WelcomeBonus).c_str(), at));
}
