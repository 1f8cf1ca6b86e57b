#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qm {

// The desktop's analytics: each event appended to a file as one line of JSON,
// {"time":1709631000,"event":"Field","param":"field","value":"3","extra":["Empty","Empty","Empty","Empty"]}.
// Text that is not well-formed UTF-8 is written with U+FFFD in place of each bad sequence. The file
// is a HostFile: what is not a regular file is set aside and the log started anew. A file that
// cannot be written loses the event, with a log line.
class DesktopAnalyticsLog {
public:
    // An empty path keeps nothing.
    explicit DesktopAnalyticsLog(std::string path) : path_(std::move(path)) {}

    // name, param, value and then the extra values, as the helper method receives them.
    bool append(std::int64_t time, const std::vector<std::string>& fields) const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace qm
