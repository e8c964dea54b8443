#include "platform/DosDateTime.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/TempTree.h"
#include "support/ZoneInfoFile.h"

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

// What localtime_r says, with the clamps of the packed range.
DosStamp libraryStamp(std::time_t when) {
    const DosStamp earliest{packDosDate(1980, 1, 1), packDosTime(0, 0, 0)};
    const DosStamp latest{packDosDate(2107, 12, 31), packDosTime(23, 59, 58)};
    struct tm local;
    if (localtime_r(&when, &local) == nullptr) return when < 0 ? earliest : latest;
    if (local.tm_year + 1900 < 1980) return earliest;
    if (local.tm_year + 1900 > 2107) return latest;
    return {packDosDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
            packDosTime(local.tm_hour, local.tm_min, local.tm_sec)};
}

std::string describe(DosStamp stamp) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", dosYear(stamp.date),
                  dosMonth(stamp.date), dosDay(stamp.date), dosHours(stamp.time),
                  dosMinutes(stamp.time), dosSeconds(stamp.time));
    return text;
}

// Times next to each other that lie on two sides of a change of the zone's
// offset: the one asked first must not lend its offset to the other.
TEST(DosDateTimeCacheTest, NeighbouringTimesKeepTheirOwnOffsets) {
    const struct {
        const char* zone;
        std::time_t first;
        std::time_t then;
        Fields local;
    } cases[] = {
        // Summer time began at 00:01 local: 00:00:30 is still standard time,
        // a minute later it is 01:01:30.
        {"America/St_Johns", 544591890, 544591830, {1987, 4, 5, 0, 0, 30}},
        {"America/St_Johns", 544591830, 544591890, {1987, 4, 5, 1, 1, 30}},
        // Zones that count leap seconds: the leap second itself (23:59:60 reads
        // as the last even second of the minute) and the second after it.
        {"right/UTC", 1483228827, 1483228826, {2016, 12, 31, 23, 59, 58}},
        {"right/UTC", 1483228826, 1483228827, {2017, 1, 1, 0, 0, 0}},
        {"right/UTC", 1483228800, 1483228827, {2017, 1, 1, 0, 0, 0}},
        {"right/Europe/Berlin", 1483228800, 1483228827, {2017, 1, 1, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        packDosStamp(c.first);
        const std::string label = std::string(c.zone) + " @" + std::to_string(c.then);
        expectFields(packDosStamp(c.then), c.local, label);
        expectFields(packDosStamp(c.then), c.local, label + " asked again");
    }
}

// New York and Indianapolis share their names (EST, EDT) and standard offset,
// but Indianapolis kept standard time all summer until 2006.
TEST(DosDateTimeCacheTest, ChangingTheZoneForgetsEarlierOffsets) {
    const std::time_t noonUtc = 646833600;  // 1990-07-01 12:00:00 UTC
    const struct {
        const char* zone;
        Fields local;
    } steps[] = {
        {"America/New_York", {1990, 7, 1, 8, 0, 0}},
        {"America/Indiana/Indianapolis", {1990, 7, 1, 7, 0, 0}},
        {"America/New_York", {1990, 7, 1, 8, 0, 0}},
        {"Europe/Berlin", {1990, 7, 1, 14, 0, 0}},
        {"right/Europe/Berlin", {1990, 7, 1, 13, 59, 44}},
    };
    for (const auto& step : steps) {
        ScopedTimeZone zone(step.zone);
        expectFields(packDosStamp(noonUtc), step.local, step.zone);
        // Times on both sides, so that whatever is remembered covers noon when
        // the next zone is asked.
        packDosStamp(noonUtc - 600);
        packDosStamp(noonUtc + 600);
        expectFields(packDosStamp(noonUtc), step.local, std::string(step.zone) + " again");
    }
}

constexpr std::int64_t From1980 = 315532800;    // 1980-01-01 00:00:00 UTC
constexpr std::int64_t Until2041 = 2240611200;  // 2041-01-01 00:00:00 UTC
constexpr std::int64_t Day = 86400;
constexpr std::int64_t Hour = 3600;
const char* const ZoneRoot = "/usr/share/zoneinfo";

// Zones that switched at one minute past midnight local time, off any quarter hour.
const char* const OffQuarterZones[] = {"America/St_Johns", "America/Goose_Bay", "America/Moncton",
                                       "Asia/Gaza",        "Asia/Hebron",       "Antarctica/Casey"};

// Every zone file of the database once: links are other names of a file
// already listed, and posix/ holds copies of the zones at the top.
std::vector<std::string> databaseZones() {
    namespace fs = std::filesystem;
    std::vector<std::string> zones;
    std::error_code error;
    for (fs::recursive_directory_iterator it(ZoneRoot, error), end; !error && it != end;
         it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(ZoneRoot);
        if (it->is_directory() && relative == "posix") {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && !it->is_symlink()) zones.push_back(relative.string());
    }
    for (const char* name : OffQuarterZones) {
        for (const std::string& zone : {std::string(name), std::string("right/") + name}) {
            if (std::find(zones.begin(), zones.end(), zone) == zones.end()) zones.push_back(zone);
        }
    }
    std::sort(zones.begin(), zones.end());
    return zones;
}

long offsetAt(std::int64_t when) {
    const std::time_t t = static_cast<std::time_t>(when);
    struct tm local;
    return localtime_r(&t, &local) != nullptr ? local.tm_gmtoff : 0;
}

// Past the file's last transition the zone follows its rule text; the C
// library's own answers find those changes, a day at a time and then halving.
void addRuleChanges(std::int64_t from, std::int64_t until, std::vector<std::int64_t>& changes) {
    long before = offsetAt(from);
    for (std::int64_t t = from + Day; t <= until; t += Day) {
        const long now = offsetAt(t);
        if (now == before) continue;
        std::int64_t low = t - Day;
        std::int64_t high = t;
        while (high - low > 1) {
            const std::int64_t middle = low + (high - low) / 2;
            (offsetAt(middle) == before ? low : high) = middle;
        }
        changes.push_back(high);
        before = now;
    }
}

// A packed stamp is only as good as the local time it was made from: compared
// with localtime_r on both sides of every change of every zone from 1980 to
// 2040, asked in several orders, so that no time can borrow the offset of one
// asked before it. Zones that count leap seconds (right/) are among them, with
// the seconds around each leap second.
TEST(DosDateTimeCacheTest, EveryZoneChangeAgreesWithLocaltimeInAnyOrder) {
    ASSERT_TRUE(std::filesystem::is_directory(ZoneRoot))
        << ZoneRoot << " is missing: install tzdata (scripts/install-deps.sh)";
    const std::vector<std::string> zones = databaseZones();
    int checkedZones = 0;
    int checkedRight = 0;
    std::vector<std::string> missing;
    for (const std::string& name : zones) {
        const std::string path = std::string(ZoneRoot) + "/" + name;
        const std::optional<test::ZoneInfoFile> file = test::readZoneInfoFile(path);
        if (!file) {
            // Tables and lists live beside the zones; the zones named above must read.
            const bool named = std::any_of(
                std::begin(OffQuarterZones), std::end(OffQuarterZones), [&](const char* zone) {
                    return name == zone || name == "right/" + std::string(zone);
                });
            if (named) missing.push_back(name);
            continue;
        }
        SCOPED_TRACE(name);
        ScopedTimeZone zone((":" + path).c_str());

        // The instants where the zone's offset or its leap correction changes.
        std::vector<std::int64_t> changes;
        for (const auto& transition : file->transitions) changes.push_back(transition.at);
        // The shortest time between two changes of the UTC offset: what is
        // remembered of the offset spans less than an hour, which relies on no
        // zone changing its offset twice within that time.
        std::int64_t shortestStay = std::numeric_limits<std::int64_t>::max();
        std::int64_t lastChange = std::numeric_limits<std::int64_t>::min();
        for (std::size_t i = 1; i < file->transitions.size(); ++i) {
            if (file->transitions[i].utcOffset == file->transitions[i - 1].utcOffset) continue;
            if (lastChange != std::numeric_limits<std::int64_t>::min()) {
                shortestStay = std::min(shortestStay, file->transitions[i].at - lastChange);
            }
            lastChange = file->transitions[i].at;
        }
        EXPECT_GT(shortestStay, Hour) << "two offset changes within an hour";
        if (file->footer.find(',') != std::string::npos) {
            const std::int64_t last =
                file->transitions.empty() ? From1980 : file->transitions.back().at;
            addRuleChanges(std::max(last, From1980 - Day), Until2041, changes);
        }
        changes.insert(changes.end(), file->leapSeconds.begin(), file->leapSeconds.end());

        std::vector<std::time_t> probes;
        for (const std::int64_t change : changes) {
            if (change < From1980 - Day || change >= Until2041) continue;
            for (const std::int64_t near :
                 {-Hour, std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, Hour}) {
                probes.push_back(static_cast<std::time_t>(change + near));
            }
        }
        std::sort(probes.begin(), probes.end());
        probes.erase(std::unique(probes.begin(), probes.end()), probes.end());

        // What the C library says, all asked before packing: its calls change
        // the zone names that packing watches.
        const auto farFrom = [](std::time_t t) { return t + 1000 * Day + 4321; };
        std::map<std::time_t, DosStamp> expected;
        for (const std::time_t t : probes) {
            expected[t] = libraryStamp(t);
            expected[farFrom(t)] = libraryStamp(farFrom(t));
        }

        int mismatches = 0;
        const auto check = [&](std::time_t t, const char* order) {
            const DosStamp got = packDosStamp(t);
            const DosStamp& want = expected.at(t);
            if ((got.date != want.date || got.time != want.time) && ++mismatches <= 3) {
                ADD_FAILURE() << name << ", " << order << ": @" << t << " packs as "
                              << describe(got) << ", localtime_r says " << describe(want);
            }
        };
        for (const std::time_t t : probes) check(t, "forward");
        for (auto it = probes.rbegin(); it != probes.rend(); ++it) check(*it, "backward");
        // A far-away time between each two: the same time asked twice, with
        // another between, must read the same.
        for (const std::time_t t : probes) {
            check(t, "interleaved");
            check(farFrom(t), "interleaved");
            check(t, "interleaved, again");
        }
        std::vector<std::time_t> shuffled = probes;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(20240613));
        for (const std::time_t t : shuffled) check(t, "shuffled");
        EXPECT_EQ(mismatches, 0) << name;

        ++checkedZones;
        if (name.starts_with("right/")) ++checkedRight;
    }
    for (const std::string& name : missing) ADD_FAILURE() << name << " could not be read";
    EXPECT_GT(checkedZones, 300);
    EXPECT_GT(checkedRight, 100) << "no right/ zones: install tzdata (and tzdata-legacy where "
                                    "the system has it) with scripts/install-deps.sh";
}

}  // namespace
}  // namespace dw
