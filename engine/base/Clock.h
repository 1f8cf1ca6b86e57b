#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace qm {

// Wall-clock seconds since the epoch and local calendar time, from one place. Tests fix the time and
// the time zone; the running game uses the system clock and the system's zone.
class Clock {
public:
    static Clock& shared();

    std::int64_t now() const;
    std::tm localTime(std::int64_t epochSeconds) const;
    std::tm localNow() const { return localTime(now()); }
    // The epoch seconds of a local calendar time; fields out of their range carry over (day 32 is
    // the first of the next month) and the zone's daylight saving at that date applies.
    std::int64_t fromLocalTime(std::tm local) const;

    void setFixedTime(std::int64_t epochSeconds) { fixed_ = epochSeconds; }
    void advance(std::int64_t seconds);
    void useSystemTime() { fixed_.reset(); }
    bool isFixed() const { return fixed_.has_value(); }

    // A POSIX TZ value such as "UTC" or "Asia/Seoul"; empty restores the zone the process started with.
    // A zone of a name and a fixed offset only ("UTC", "KST-9", "XYZ+5:30") is applied by the clock
    // itself, so it holds where the C library takes the zone from elsewhere (a browser's).
    void setTimeZone(const std::string& tz);

private:
    std::optional<std::int64_t> fixed_;
    // Seconds east of UTC of a fixed-offset zone set by setTimeZone.
    std::optional<std::int64_t> fixedOffset_;
};

}  // namespace qm
