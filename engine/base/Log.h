#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The engine log: printf-style lines. By default lines go to standard error; a sink replaces that,
// and the log keeps the most recent lines so tests can read what was written.
class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    static void setSink(Sink sink);
    static void resetSink();
    static const std::vector<std::string>& history();
    static void clearHistory();
    static bool contains(std::string_view text);

    static void write(std::string line);
};

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// printf-style formatting into a std::string of any length.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qm
