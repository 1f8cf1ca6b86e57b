#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A sweep's grid, read from a small text file of one setting a line (`#` starts a comment):
//
//   parameter petdata.csv get_timer   # the table and its column set to each value in every row
//   values 6 10 14
//   policies casual engaged           # default: engaged
//   seeds 1-4                         # or a list: 1 2 3 (default: 1)
//   hours 2                           # or: days D (default: 1 hour)
//   every 30                          # the casual player's minutes between visits (default 30)
//
// Each value, policy and seed is one job.
struct SweepGrid {
    std::string table;
    std::string column;
    std::vector<std::string> values;
    std::vector<std::string> policies = {"engaged"};
    std::vector<std::uint32_t> seeds = {1};
    double hours = 1.0;
    int everyMinutes = 30;

    // Nullopt, with one line naming the file's line and what is wrong, when the text is no grid: an
    // unknown setting or parameter, a value its column cannot hold, a missing parameter or values.
    static std::optional<SweepGrid> parse(const std::string& text, const std::string& name,
                                          std::string& error);
};
