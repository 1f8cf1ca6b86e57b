#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// `quillmarsh simulate sweep GRID --out DIR`, `simulate report DIR` and `simulate sweep-job DIR [I]`:
// argv[0] is the verb.
int sweepCommand(int argc, char** argv);

// The merged report of a sweep folder: for each value and policy of the grid, the spread of its
// seeds. Nullopt, with one line saying which jobs have no result, when any is missing.
std::optional<nlohmann::json> sweepReport(const std::string& folder, std::string& error);
