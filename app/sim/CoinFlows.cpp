/*
 * Keeps one running decimal-text total for each kind of coin movement and translates between a
 * kind and its report name. The enum value is the index into the totals, and the lookup by name
 * goes through the same switch that supplies the names, so both directions agree.
 */
#include "app/sim/CoinFlows.h"

#include "game/toolkit/GameMath.h"

void CoinFlows::add(CashFlow flow, const std::string& amount) {
    std::string& total = totals_[static_cast<std::size_t>(flow)];
    total = GameMath::fnTextNumberCalculator(total, amount, CALC_ADD);
}

const char* CoinFlows::name(CashFlow flow) {
    switch (flow) {
        case CashFlow::Payout:
            return "earned_play";
        case CashFlow::TimeAway:
            return "earned_away";
        case CashFlow::WelcomeBonus:
            return "welcome_bonus";
        case CashFlow::Balloon:
            return "balloon";
        case CashFlow::Sale:
            return "sales";
        case CashFlow::Reward:
            return "missions_achievements";
        case CashFlow::Purchase:
            return "spent_pets";
    }
    return "";
}

std::optional<CashFlow> CoinFlows::named(const std::string& name) {
    // Compares in the order of kAll: "sales" fails against four names and then returns Sale.
    for (const CashFlow flow : kAll) {
        if (name == CoinFlows::name(flow)) {
            return flow;
        }
    }
    return std::nullopt;
}
