#include "platform/DosDateTime.h"

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

namespace dw {

namespace {
constexpr int FirstYear = 1980;
constexpr int LastYear = 2107;

DosStamp earliestStamp() {
    return {packDosDate(FirstYear, 1, 1), packDosTime(0, 0, 0)};
}
DosStamp latestStamp() {
    return {packDosDate(LastYear, 12, 31), packDosTime(23, 59, 58)};
}
}  // namespace

namespace {
// Calendar date of a day count since 1970-01-01 (proleptic Gregorian).
void civilFromDays(long long days, long long& year, int& month, int& day) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// Day count since 1970-01-01 of a calendar date; the inverse of civilFromDays.
long long daysFromCivil(long long year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Local time is whatever localtime_r says, and asking it costs a lock and a
// search of the zone's transitions for every file. Files made together have
// times close together, so what is remembered instead is the shift from the
// seconds since the epoch to the local clock's seconds (the UTC offset, less
// the leap seconds in zones that count them), over stretches of time known to
// share one shift:
//
// A stretch runs between two times that localtime_r answered with the same
// shift, both inside one hour of the epoch's count. The shift changes only
// where the zone's offset changes or a leap second falls; one change between
// the two ends would leave them different, so a time between them could only
// have another shift if the zone had changed twice within the hour and come
// back. No zone ever has: the shortest stay at one offset in the whole zone
// database is about four days, and a leap second (one second, never undone)
// cannot cancel an offset change (whole minutes since 1972). The tests check
// this against the installed database. The leap second itself reads as second
// 60, which no shift gives, so it never ends a stretch and is asked every time.
constexpr long long StretchSpan = 3600;
constexpr std::size_t StretchSlots = 64;  // hours remembered, by hour number
constexpr long long NoHour = std::numeric_limits<long long>::min();

struct Stretch {
    long long hour = NoHour;
    long long first = 0;  // both ends were answered by localtime_r
    long long last = 0;
    long long shift = 0;
};

// localtime_r answers for the zone of the last tzset(). What is remembered
// belongs to the zone it was learnt in: a change of TZ is seen by its text,
// and a new zone behind an unchanged TZ (the system's zone file replaced) by
// the names and offsets that tzset() publishes.
class LocalTimeCache {
public:
    // Whether tzset() has published another zone since the last answer.
    bool publishedZoneChanged() const {
        return names_[0] != tzname[0] || names_[1] != tzname[1] || zone_ != timezone ||
               daylight_ != daylight;
    }

    // Whether TZ now names another zone than the one the stretches came from.
    // Asked before a remembered shift is used: it costs a look through the
    // environment, which a time that localtime_r answers anyway need not pay.
    bool variableChanged() const {
        const char* now = ::getenv("TZ");
        return now == nullptr ? variableSet_ : !variableSet_ || variable_ != now;
    }

    void forget() {
        std::fill(std::begin(stretches_), std::end(stretches_), Stretch{});
        const char* now = ::getenv("TZ");
        variableSet_ = now != nullptr;
        variable_ = variableSet_ ? now : "";
        notePublishedZone();
    }

    // localtime_r itself republishes the names of the era it was asked about.
    void notePublishedZone() {
        names_[0] = tzname[0];
        names_[1] = tzname[1];
        zone_ = timezone;
        daylight_ = daylight;
    }

    Stretch& slotOf(long long hour) {
        return stretches_[static_cast<unsigned long long>(hour) % StretchSlots];
    }

private:
    Stretch stretches_[StretchSlots];
    std::string variable_;
    bool variableSet_ = false;
    const char* names_[2] = {nullptr, nullptr};
    long zone_ = 0;
    int daylight_ = 0;
};
LocalTimeCache cache;

DosStamp packFromLocalSeconds(long long local) {
    long long days = local / 86400;
    if (local % 86400 < 0) --days;
    const long long secondOfDay = local - days * 86400;
    long long year = 0;
    int month = 1;
    int day = 1;
    civilFromDays(days, year, month, day);
    if (year < FirstYear) return earliestStamp();
    if (year > LastYear) return latestStamp();
    return {packDosDate(static_cast<int>(year), month, day),
            packDosTime(static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                        static_cast<int>(secondOfDay % 60))};
}

// The seconds of the local clock that a broken-down time shows, counted like
// the seconds since the epoch.
long long localSeconds(const struct tm& local) {
    return daysFromCivil(static_cast<long long>(local.tm_year) + 1900, local.tm_mon + 1,
                         local.tm_mday) *
               86400 +
           local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}
}  // namespace

DosStamp packDosStamp(std::time_t when) {
    if (cache.publishedZoneChanged()) cache.forget();
    const long long seconds = static_cast<long long>(when);
    long long hour = seconds / StretchSpan;
    if (seconds % StretchSpan < 0) --hour;  // floor, without overflowing at the ends of time_t
    Stretch& stretch = cache.slotOf(hour);
    if (stretch.hour == hour && stretch.first <= seconds && seconds <= stretch.last) {
        if (!cache.variableChanged()) return packFromLocalSeconds(seconds + stretch.shift);
        cache.forget();
    }
    struct tm local;
    if (localtime_r(&when, &local) == nullptr) {
        // Only a time whose year does not fit an int fails here, and such a time
        // lies far outside the packed range on one side or the other.
        return when < 0 ? earliestStamp() : latestStamp();
    }
    cache.notePublishedZone();
    if (local.tm_sec < 60) {
        const long long shift = localSeconds(local) - seconds;
        if (stretch.hour == hour && stretch.shift == shift) {
            stretch.first = std::min(stretch.first, seconds);
            stretch.last = std::max(stretch.last, seconds);
        } else {
            stretch = {hour, seconds, seconds, shift};
        }
    }
    const long long year = static_cast<long long>(local.tm_year) + 1900;
    if (year < FirstYear) return earliestStamp();
    if (year > LastYear) return latestStamp();
    return {packDosDate(static_cast<int>(year), local.tm_mon + 1, local.tm_mday),
            packDosTime(local.tm_hour, local.tm_min, local.tm_sec)};
}

std::uint16_t packDosDate(int year, int month, int day) {
    // Out-of-range years would spill into neighbouring bit fields; they read as
    // the nearest date that the fields can hold instead.
    if (year < FirstYear) return packDosDate(FirstYear, 1, 1);
    if (year > LastYear) return packDosDate(LastYear, 12, 31);
    return static_cast<std::uint16_t>(((year - FirstYear) << 9) | ((month & 0x0F) << 5) |
                                      (day & 0x1F));
}

std::uint16_t packDosTime(int hours, int minutes, int seconds) {
    // A leap second would read as second 60, which no clock shows.
    if (seconds > 59) seconds = 59;
    return static_cast<std::uint16_t>(((hours & 0x1F) << 11) | ((minutes & 0x3F) << 5) |
                                      ((seconds / 2) & 0x1F));
}

}  // namespace dw
