#include "platform/DosDateTime.h"

#include <time.h>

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

// Time zones change their offset from UTC only at a quarter hour (zones with
// half- and three-quarter-hour offsets switch at :30 or :45 UTC), so a scan
// asks the C library once per quarter hour of modification times instead of
// once per file. The zone's names and offset are part of the key: a tzset() after
// a change of TZ starts afresh.
struct OffsetCache {
    long long hour = 0;
    long offset = 0;
    const char* names[2] = {nullptr, nullptr};
    long zone = 0;
    bool valid = false;
};
OffsetCache cache;

DosStamp packFromLocalSeconds(long long local) {
    long long days = local / 86400;
    if (local % 86400 < 0) --days;
    const long long secondOfDay = local - days * 86400;
    long long year = 0;
    int month = 1;
    int day = 1;
    civilFromDays(days, year, month, day);
    if (year < 1980) return {packDosDate(1980, 1, 1), packDosTime(0, 0, 0)};
    if (year > 2107) return {packDosDate(2107, 12, 31), packDosTime(23, 59, 58)};
    return {packDosDate(static_cast<int>(year), month, day),
            packDosTime(static_cast<int>(secondOfDay / 3600), static_cast<int>(secondOfDay / 60 % 60),
                        static_cast<int>(secondOfDay % 60))};
}
}  // namespace

DosStamp packDosStamp(std::time_t when) {
    const long long seconds = static_cast<long long>(when);
    long long hour = seconds / 900;
    if (seconds % 900 < 0) --hour;  // floor, without overflowing at the ends of time_t
    if (cache.valid && cache.hour == hour && cache.names[0] == tzname[0] &&
        cache.names[1] == tzname[1] && cache.zone == timezone) {
        return packFromLocalSeconds(static_cast<long long>(when) + cache.offset);
    }
    struct tm local;
    if (localtime_r(&when, &local) == nullptr) {
        // Only a time whose year does not fit an int fails here, and such a time
        // lies far outside the packed range on one side or the other.
        return when < 0 ? earliestStamp() : latestStamp();
    }
    cache.hour = hour;
    cache.offset = local.tm_gmtoff;
    cache.names[0] = tzname[0];
    cache.names[1] = tzname[1];
    cache.zone = timezone;
    cache.valid = true;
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
