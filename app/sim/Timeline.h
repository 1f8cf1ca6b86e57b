#pragma once

#include <string>

#include "app/sim/CoinFlows.h"
#include "app/sim/CsvFile.h"
#include "app/sim/GameReading.h"

// The CSV of a simulation: one row a game minute, written as it comes (a run of weeks holds no row
// in memory). Coin amounts are exact decimal text, quoted so that a spreadsheet keeps every digit,
// with their log10 beside them; the coins by source and sink are the run's totals so far. While the
// game is closed a row says so and leaves the game's readings empty.
class Timeline {
public:
    // Starts the CSV with its header; false when the file cannot be written.
    bool openCsv(const std::string& path);
    // `played`: what the game showed at the minute, or null while it was closed.
    void add(double time, const GameReading* played, const CoinFlows& flows);
    // Ends the CSV; false when a row could not be written.
    bool closeCsv() { return csv_.close(); }

private:
    CsvFile csv_;
};

// The decimal logarithm of a non-negative decimal amount of any length, 0 for amounts below 1.
double amountLog10(const std::string& amount);
