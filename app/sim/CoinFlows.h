#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "game/player/GameUserData.h"

// The coins of a run by where they came from and where they went, exact decimal amounts.
class CoinFlows {
public:
    static constexpr std::size_t kCount = static_cast<std::size_t>(CashFlow::Purchase) + 1;
    static constexpr std::array<CashFlow, kCount> kAll = {
        CashFlow::Payout, CashFlow::TimeAway, CashFlow::WelcomeBonus, CashFlow::Balloon,
        CashFlow::Sale,   CashFlow::Reward,   CashFlow::Purchase};

    void add(CashFlow flow, const std::string& amount);
    const std::string& total(CashFlow flow) const { return totals_[static_cast<std::size_t>(flow)]; }
    // The name of a flow in the CSV and the summary: "earned_play", "earned_away", ...
    static const char* name(CashFlow flow);
    static bool isSink(CashFlow flow) { return flow == CashFlow::Purchase; }
    // The flow of a name; nullopt for a name no flow has.
    static std::optional<CashFlow> named(const std::string& name);

    bool operator==(const CoinFlows&) const = default;

private:
    std::array<std::string, kCount> totals_ = {"0", "0", "0", "0", "0", "0", "0"};
};
