#include "engine/base/Clock.h"

#include <cctype>
#include <cstdlib>

namespace qm {
namespace {

const std::optional<std::string>& startupZone() {
    static const std::optional<std::string> zone = [] {
        const char* tz = std::getenv("TZ");
        return tz ? std::optional<std::string>(tz) : std::nullopt;
    }();
    return zone;
}

// Seconds east of UTC of a POSIX zone without daylight-saving rules: a name of three or more
// letters, then an optional offset [+-]hh[:mm[:ss]] west of UTC. Nullopt for anything else.
std::optional<std::int64_t> fixedOffsetOf(const std::string& tz) {
    std::size_t i = 0;
    while (i < tz.size() && std::isalpha(static_cast<unsigned char>(tz[i])) != 0) {
        ++i;
    }
    if (i < 3) {
        return std::nullopt;
    }
    if (i == tz.size()) {
        return 0;
    }
    std::int64_t sign = 1;
    if (tz[i] == '+' || tz[i] == '-') {
        sign = tz[i] == '-' ? -1 : 1;
        ++i;
    }
    std::int64_t west = 0;
    for (int part = 0; part < 3 && i < tz.size(); ++part) {
        if (part > 0 && tz[i++] != ':') {
            return std::nullopt;
        }
        const std::size_t start = i;
        std::int64_t value = 0;
        while (i < tz.size() && i - start < 2 && std::isdigit(static_cast<unsigned char>(tz[i])) != 0) {
            value = value * 10 + (tz[i++] - '0');
        }
        if (i == start || (part == 0 && value > 24) || (part > 0 && value > 59)) {
            return std::nullopt;
        }
        west += value * (part == 0 ? 3600 : part == 1 ? 60 : 1);
    }
    if (i != tz.size()) {
        return std::nullopt;
    }
    return -sign * west;
}

}  // namespace

Clock& Clock::shared() {
    static Clock clock;
    return clock;
}

std::int64_t Clock::now() const {
    if (fixed_) {
        return *fixed_;
    }
    return static_cast<std::int64_t>(std::time(nullptr));
}

void Clock::advance(std::int64_t seconds) {
    fixed_ = now() + seconds;
}

std::tm Clock::localTime(std::int64_t epochSeconds) const {
    std::tm out{};
    if (fixedOffset_) {
        const std::time_t shifted = static_cast<std::time_t>(epochSeconds + *fixedOffset_);
        gmtime_r(&shifted, &out);
        return out;
    }
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    localtime_r(&t, &out);
    return out;
}

std::int64_t Clock::fromLocalTime(std::tm local) const {
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

void Clock::setTimeZone(const std::string& tz) {
    (void)startupZone();
    fixedOffset_ = tz.empty() ? std::nullopt : fixedOffsetOf(tz);
    if (!tz.empty()) {
        setenv("TZ", tz.c_str(), 1);
    } else if (startupZone()) {
        setenv("TZ", startupZone()->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace qm
