#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "app/sim/SimulationSummary.h"

// The summary of a run as JSON (`PREFIX.json`): the options, the milestones, the state at the end and
// the coins by source and sink. Amounts stay decimal strings; game times are seconds.
nlohmann::json summaryToJson(const SimulationSummary& summary);
// Nullopt, with `error` saying which field is wrong, when the JSON is not such a summary.
std::optional<SimulationSummary> summaryFromJson(const nlohmann::json& json, std::string& error);

// Writes JSON text to a file, indented; false when the file cannot be written.
bool writeJsonFile(const std::string& path, const nlohmann::json& json);
// Nullopt, with `error` naming the file, when it cannot be read or is not JSON.
std::optional<nlohmann::json> readJsonFile(const std::string& path, std::string& error);

std::optional<SimulationSummary> readSummaryFile(const std::string& path, std::string& error);
