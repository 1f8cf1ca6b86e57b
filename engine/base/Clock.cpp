#include "engine/base/Clock.h"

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
