#include "platform/DosDateTime.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "support/TempTree.h"

namespace dw {
namespace {

struct Fields {
    int year, month, day, hours, minutes, seconds;
};

Fields fieldsOf(DosStamp stamp) {
    return {dosYear(stamp.date),  dosMonth(stamp.date),   dosDay(stamp.date),
            dosHours(stamp.time), dosMinutes(stamp.time), dosSeconds(stamp.time)};
}

void expectFields(DosStamp stamp, Fields want, const std::string& label) {
    const Fields got = fieldsOf(stamp);
    EXPECT_EQ(got.year, want.year) << label;
    EXPECT_EQ(got.month, want.month) << label;
    EXPECT_EQ(got.day, want.day) << label;
    EXPECT_EQ(got.hours, want.hours) << label;
    EXPECT_EQ(got.minutes, want.minutes) << label;
    EXPECT_EQ(got.seconds, want.seconds) << label;
}

// Sets the time zone for one test and puts the old one back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = ::getenv("TZ")) old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

TEST(DosDateTime, PacksLocalDateAndTimeInTwoSecondSteps) {
    struct Case {
        Fields local;
        Fields packed;
    };
    const Case cases[] = {
        {{2024, 2, 29, 13, 45, 31}, {2024, 2, 29, 13, 45, 30}},
        {{1980, 1, 1, 0, 0, 0}, {1980, 1, 1, 0, 0, 0}},
        {{1999, 12, 31, 23, 59, 59}, {1999, 12, 31, 23, 59, 58}},
        {{2107, 12, 31, 23, 59, 59}, {2107, 12, 31, 23, 59, 58}},
        {{2107, 1, 15, 8, 7, 6}, {2107, 1, 15, 8, 7, 6}},
    };
    for (const Case& c : cases) {
        const std::time_t when = test::localTime(c.local.year, c.local.month, c.local.day,
                                                 c.local.hours, c.local.minutes, c.local.seconds);
        expectFields(packDosStamp(when), c.packed, std::to_string(c.local.year));
    }
}

TEST(DosDateTime, TimesOutsideThePackedRangeClamp) {
    const Fields earliest{1980, 1, 1, 0, 0, 0};
    const Fields latest{2107, 12, 31, 23, 59, 58};
    expectFields(packDosStamp(test::localTime(1979, 12, 31, 23, 59, 59)), earliest, "1979");
    expectFields(packDosStamp(0), earliest, "epoch");
    expectFields(packDosStamp(test::localTime(1901, 6, 1)), earliest, "1901");
    expectFields(packDosStamp(test::localTime(2108, 1, 1)), latest, "2108");
    expectFields(packDosStamp(test::localTime(2400, 7, 4, 12)), latest, "2400");
    // Years that do not even fit the calendar's int.
    expectFields(packDosStamp(std::numeric_limits<std::time_t>::max()), latest, "max");
    expectFields(packDosStamp(std::numeric_limits<std::time_t>::min()), earliest, "min");

    EXPECT_EQ(packDosStamp(0).date, 0x0021);
    EXPECT_EQ(packDosStamp(0).time, 0x0000);
    EXPECT_EQ(packDosStamp(test::localTime(2200, 1, 1)).date, 0xFF9F);
    EXPECT_EQ(packDosStamp(test::localTime(2200, 1, 1)).time, 0xBF7D);
}

TEST(DosDateTime, StampFollowsTheLocalTimeZone) {
    // 2000-01-01 00:00:00 UTC
    const std::time_t midnightUtc = 946684800;
    {
        ScopedTimeZone zone("UTC0");
        expectFields(packDosStamp(midnightUtc), {2000, 1, 1, 0, 0, 0}, "UTC");
    }
    {
        ScopedTimeZone zone("EAST-3");  // three hours ahead of UTC
        expectFields(packDosStamp(midnightUtc), {2000, 1, 1, 3, 0, 0}, "UTC+3");
    }
    {
        ScopedTimeZone zone("WEST5");  // five hours behind: still the old year
        expectFields(packDosStamp(midnightUtc), {1999, 12, 31, 19, 0, 0}, "UTC-5");
    }
    {
        // Local 1980-01-01 00:30 is still 1979 in UTC: the clamp is decided in local
        // time, so this stamp is not clamped.
        ScopedTimeZone zone("EAST-1");
        expectFields(packDosStamp(315531000), {1980, 1, 1, 0, 30, 0}, "early local");
    }
}

TEST(DosDateTime, FieldPackersKeepTheirBitsApart) {
    EXPECT_EQ(packDosDate(1980, 1, 1), 0x0021);
    EXPECT_EQ(packDosDate(2024, 12, 31), ((2024 - 1980) << 9) | (12 << 5) | 31);
    EXPECT_EQ(packDosTime(23, 59, 58), 0xBF7D);
    EXPECT_EQ(packDosTime(12, 30, 1), (12 << 11) | (30 << 5) | 0);
    // Years beyond the field would corrupt month and day; they clamp instead.
    EXPECT_EQ(packDosDate(1979, 5, 5), 0x0021);
    EXPECT_EQ(packDosDate(2108, 5, 5), 0xFF9F);
    // A leap second stays a valid time of day.
    EXPECT_EQ(dosSeconds(packDosTime(23, 59, 60)), 58);
}

}  // namespace
}  // namespace dw

namespace dw {
namespace {

// Packing goes through a per-quarter-hour cache of the zone's offset: every
// second around a change to and from summer time must still come out as the
// C library's own local time says.
TEST(DosDateTimeCacheTest, AgreesWithLocaltimeAcrossSummerTimeChanges) {
    const char* zones[] = {"Europe/Berlin", "America/St_Johns", "Australia/Lord_Howe", "UTC"};
    const char* old = std::getenv("TZ");
    const std::string saved = old != nullptr ? old : "";
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        tzset();
        // Around the March and October/November changes of 2021, both hemispheres.
        for (std::time_t start : {std::time_t{1616893200} - 7200, std::time_t{1635643800} - 7200,
                                  std::time_t{1636263000} - 7200, std::time_t{1617465600} - 7200,
                                  std::time_t{1633190400} - 7200}) {
            for (std::time_t t = start; t < start + 4 * 3600; t += 7) {
                struct tm local;
                ASSERT_NE(localtime_r(&t, &local), nullptr);
                const DosStamp stamp = packDosStamp(t);
                ASSERT_EQ(stamp.date, packDosDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday))
                    << t;
                ASSERT_EQ(stamp.time, packDosTime(local.tm_hour, local.tm_min, local.tm_sec)) << t;
            }
        }
    }
    if (old != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
}  // namespace dw
