/*
 * Pins calendar dates to day numbers and seeds and checks the way back from each. The table drives
 * one test from text to day number, seed and back to text, while the other two cover the turn of
 * the day in a count of seconds and the texts parsing must refuse.
 */
#include "engine/UtcDate.h"

#include <gtest/gtest.h>

namespace {
struct DayCase {
    const char* text;
    int64_t days;  // since 1970-01-01
    uint64_t seed; // the daily course's: FNV-1a of the text, fixed for every build to come
};

// Year ends, leap days (2000 is a leap year, 2100 is not) and the epoch.
constexpr DayCase Days[] = {
    {"1970-01-01", 0, 8492760844693528672ull},      {"2000-02-29", 11016, 9306350654545587450ull},
    {"2024-02-29", 19782, 13271696346957796716ull}, {"2024-12-31", 20088, 4274709249222669098ull},
    {"2025-01-01", 20089, 17360951466034994662ull}, {"2026-12-25", 20812, 1756868175322290605ull},
    {"2026-12-26", 20813, 1756864876787405972ull},  {"2099-12-31", 47481, 1105371295988016930ull},
    {"2100-03-01", 47541, 56866963650817022ull},
};
} // namespace

TEST(UtcDate, DaysAndSeedsAreFixedForEachDate) {
    for (const DayCase& c : Days) {
        SCOPED_TRACE(c.text);
        auto date = UtcDate::Parse(c.text);
        ASSERT_TRUE(date);
        EXPECT_EQ(date->Days(), c.days);
        EXPECT_EQ(UtcDate::FromDays(c.days), *date);
        EXPECT_EQ(date->ToString(), c.text);
        EXPECT_EQ(DailySeed(*date), c.seed);
    }
}

TEST(UtcDate, TheDayOfAMomentTurnsAtMidnightUtc) {
    // Day 20089 times 86400 gives 1735689600, the first second of 2025; one second less still
    // belongs to day 20088.
    int64_t newYear = UtcDate::Parse("2025-01-01")->Days() * 86400;
    EXPECT_EQ(UtcDate::OfSeconds(newYear - 1).ToString(), "2024-12-31");
    EXPECT_EQ(UtcDate::OfSeconds(newYear).ToString(), "2025-01-01");
    EXPECT_EQ(UtcDate::OfSeconds(newYear + 86399).ToString(), "2025-01-01");
}

TEST(UtcDate, OnlyWholeCalendarDatesParse) {
    // A real date before the epoch is refused as well, and so are a trailing space and a sign in
    // the year.
    for (const char* text :
         {"2023-02-29", "2100-02-29", "2024-13-01", "2024-00-10", "2024-04-31", "2024-4-01", "2024-04-01 ",
          "20240401", "1969-12-31", "2024/04/01", "+024-04-01", ""})
        EXPECT_FALSE(UtcDate::Parse(text)) << text;
}
