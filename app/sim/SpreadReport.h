#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

#include "app/sim/RunSpread.h"

// A spread as JSON: percentiles are numbers, or null where they fall on runs that never reached the
// milestone; each milestone says how many runs reached it.
nlohmann::json spreadToJson(const RunSpread& spread);

// A spread as text: a line for each milestone with its runs and percentiles ("not reached" where a
// percentile falls on runs that never got there), then the state at the end.
void printSpread(std::FILE* out, const std::string& title, const RunSpread& spread);
