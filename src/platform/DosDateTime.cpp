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

DosStamp packDosStamp(std::time_t when) {
    struct tm local;
    if (localtime_r(&when, &local) == nullptr) {
        // Only a time whose year does not fit an int fails here, and such a time
        // lies far outside the packed range on one side or the other.
        return when < 0 ? earliestStamp() : latestStamp();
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
