/*
 * Formats lines and passes them through Log::write, which sends each to the sink or standard error
 * and then stores it. The sink and the history share one function-local state, with no locking.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>

namespace qm {
namespace {

constexpr std::size_t kHistoryLimit = 10000;

struct LogState {
    Log::Sink sink;
    std::vector<std::string> history;
};

LogState& state() {
    static LogState s;
    return s;
}

// Measures first, then writes. The copy is needed because vsnprintf uses up its va_list. A failed
// or empty format gives an empty string.
std::string vformat(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) {
        return {};
    }
    std::string out(static_cast<std::size_t>(n), '\0');
    // The extra byte is the terminator, which lands in the string's own final null.
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

}  // namespace

void Log::setSink(Sink sink) {
    state().sink = std::move(sink);
}
void Log::resetSink() {
    state().sink = nullptr;
}
const std::vector<std::string>& Log::history() {
    return state().history;
}
void Log::clearHistory() {
    state().history.clear();
}

bool Log::contains(std::string_view text) {
    for (const auto& line : state().history) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void Log::write(std::string line) {
    LogState& s = state();
    if (s.sink) {
        s.sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    // Drops the oldest 5000 lines at once, so the costly shift is rare.
    if (s.history.size() >= kHistoryLimit) {
        s.history.erase(s.history.begin(), s.history.begin() + kHistoryLimit / 2);
    }
    s.history.push_back(std::move(line));
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = vformat(fmt, args);
    va_end(args);
    Log::write(std::move(line));
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}

}  // namespace qm
