#pragma once
#include <cstdint>
#include <ctime>

namespace dw {

// Day, month and year as the calendar shows them (month 1-12, full year).
struct CalendarDate {
    int day = 1;
    int month = 1;
    int year = 1980;
};

// Packed 16-bit date and time fields: date bits 15-9 years since 1980, 8-5 month,
// 4-0 day; time bits 15-11 hours, 10-5 minutes, 4-0 seconds / 2.
struct DosStamp {
    std::uint16_t date = 0;
    std::uint16_t time = 0;
};

// Packs a modification time, in local time. The packed form cannot hold years
// before 1980 or after 2107: earlier times read as 1980-01-01 00:00:00, later ones
// as 2107-12-31 23:59:58.
DosStamp packDosStamp(std::time_t when);

std::uint16_t packDosDate(int year, int month, int day);
std::uint16_t packDosTime(int hours, int minutes, int seconds);

inline int dosYear(std::uint16_t date) { return 1980 + (date >> 9); }
inline int dosMonth(std::uint16_t date) { return (date >> 5) & 0x0F; }
inline int dosDay(std::uint16_t date) { return date & 0x1F; }
inline int dosHours(std::uint16_t time) { return time >> 11; }
inline int dosMinutes(std::uint16_t time) { return (time >> 5) & 0x3F; }
inline int dosSeconds(std::uint16_t time) { return (time & 0x1F) * 2; }

}  // namespace dw
