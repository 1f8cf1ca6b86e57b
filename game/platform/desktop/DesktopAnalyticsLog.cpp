/*
 * Turns one analytics event into a JSON line and appends it to the log file, reporting whether it
 * was kept.
 */
#include "game/platform/desktop/DesktopAnalyticsLog.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "game/platform/desktop/HostFile.h"

namespace qm {
namespace {

constexpr std::size_t kNamedFields = 3;

}  // namespace

bool DesktopAnalyticsLog::append(std::int64_t time, const std::vector<std::string>& fields) const {
    if (path_.empty() || fields.size() < kNamedFields) {
        return false;
    }
    nlohmann::json line = {{"time", time}, {"event", fields[0]}, {"param", fields[1]}, {"value", fields[2]}};
    line["extra"] = nlohmann::json::array();
    for (std::size_t i = kNamedFields; i < fields.size(); ++i) {
        line["extra"].push_back(fields[i]);
    }
    // An indent of -1 keeps the object on one line, and line breaks inside strings are escaped.
    // The default error handler would throw on malformed UTF-8.
    if (!HostFile(path_).append(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n')) {
        log("### desktop host: cannot write analytics to %s ###", path_.c_str());
        return false;
    }
    return true;
}

}  // namespace qm
