/*
 * Supplies the current time, real or fixed, and converts between epoch seconds and local calendar
 * fields. Conversions take one of two paths: when setTimeZone has parsed a plain name-and-offset
 * zone, the day-count arithmetic here does the work in 64 bits; otherwise localtime_r and mktime
 * do it from the TZ variable. setTimeZone sets up both paths, and TZ belongs to the whole process,
 * so changing the zone also affects other users of the C library.
 */
#include "engine/base/Clock.h"

#include <cctype>
#include <cstdlib>

#ifndef __EMSCRIPTEN__
// The C library's local time of a moment past 2038 needs a 64-bit time_t: 32-bit builds ask for it
// (_TIME_BITS=64, CMakeLists.txt). The page's C library has only a 32-bit one.
static_assert(sizeof(std::time_t) >= 8, "a 32-bit time_t wraps local times past 2038");
#endif

namespace qm {
namespace {

// TZ is captured on the first call, so that call must come before the first setenv. An unset TZ
// stays distinct from an empty one.
const std::optional<std::string>& startupZone() {
    static const std::optional<std::string> zone = [] {
        const char* tz = std::getenv("TZ");
        return tz ? std::optional<std::string>(tz) : std::nullopt;
    }();
    return zone;
}

// Seconds east of UTC of a POSIX zone without daylight-saving rules: a name of three or more
// letters (or any name in angle brackets, "<+0530>"), then an optional offset [+-]hh[:mm[:ss]] west
// of UTC. Nullopt for anything else.
std::optional<std::int64_t> fixedOffsetOf(const std::string& tz) {
    std::size_t i = 0;
    if (!tz.empty() && tz.front() == '<') {
        i = tz.find('>');
        // The closing bracket at index 4 or later means at least three characters inside, as in
        // "<+05>".
        if (i == std::string::npos || i < 4) {
            return std::nullopt;
        }
        ++i;
    } else {
        while (i < tz.size() && std::isalpha(static_cast<unsigned char>(tz[i])) != 0) {
            ++i;
        }
        if (i < 3) {
            return std::nullopt;
        }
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
        // Each later part must begin with a colon, so "EST5EDT" is refused here and left to the C
        // library.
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
    // POSIX counts offsets westwards, hence the negation: "KST-9" has sign -1 and west 32400,
    // giving 32400 seconds east.
    return -sign * west;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back, in 64 bits (a
// 32-bit time_t ends in 2038).
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // The fraction gives the days before a month counted from March: 0, 31, 61, 92 and so on.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days. For 1970-01-01, era 4 and day 135080 sum to 719468, so
    // the result is 0.
    return era * 146097 + dayOfEra - 719468;
}

std::tm civilFromSeconds(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Division truncates towards zero, so times before 1970 need flooring: -1 becomes day -1,
    // second 86399.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const std::int64_t shifted = days + 719468;
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    // Taking out the leap days first makes the division by 365 exact. On an era's last day,
    // 146096, it leaves 145999 and so year 399, not 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const std::int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    std::tm out{};
    out.tm_year = static_cast<int>(year - 1900);
    out.tm_mon = static_cast<int>(month - 1);
    out.tm_mday = static_cast<int>(day);
    out.tm_hour = static_cast<int>(rest / 3600);
    out.tm_min = static_cast<int>(rest % 3600 / 60);
    out.tm_sec = static_cast<int>(rest % 60);
    // Adding 11 keeps the sum positive for negative days; day 0 gives 4, Thursday.
    out.tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    out.tm_yday = static_cast<int>(days - daysFromCivil(year, 1, 1));
    return out;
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
    // Advancing a running clock also freezes it at the new moment, until useSystemTime.
    fixed_ = now() + seconds;
}

std::tm Clock::localTime(std::int64_t epochSeconds) const {
    std::tm out{};
    if (fixedOffset_) {
        return civilFromSeconds(epochSeconds + *fixedOffset_);
    }
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    localtime_r(&t, &out);
    return out;
}

std::int64_t Clock::fromLocalTime(std::tm local) const {
    if (fixedOffset_) {
        // Out-of-range fields (a 32nd day, a 25th hour) carry over as mktime's do.
        const std::int64_t months = static_cast<std::int64_t>(local.tm_year) * 12 + local.tm_mon;
        // Floors the division for negative totals: -1 month gives December 1899, not a month of
        // 1900.
        const std::int64_t year = 1900 + (months >= 0 ? months / 12 : (months - 11) / 12);
        const std::int64_t month = months - (year - 1900) * 12 + 1;
        const std::int64_t days = daysFromCivil(year, month, 1) + local.tm_mday - 1;
        return days * 86400 + static_cast<std::int64_t>(local.tm_hour) * 3600 +
               static_cast<std::int64_t>(local.tm_min) * 60 + local.tm_sec - *fixedOffset_;
    }
    // A negative flag makes mktime decide whether daylight saving applies at that date, whatever
    // the caller passed.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

void Clock::setTimeZone(const std::string& tz) {
    (void)startupZone();
    // A zone the parser declines clears the offset, which sends both conversions to the C library.
    fixedOffset_ = tz.empty() ? std::nullopt : fixedOffsetOf(tz);
    if (!tz.empty()) {
        setenv("TZ", tz.c_str(), 1);
    } else if (startupZone()) {
        setenv("TZ", startupZone()->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    // localtime_r need not reread TZ by itself, so the change is applied here.
    tzset();
}

}  // namespace qm
