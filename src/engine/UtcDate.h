#pragma once
// A day of the UTC calendar, as the daily course names it: "YYYY-MM-DD", years 1970 to 9999.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct UtcDate {
    int year = 1970;
    int month = 1;
    int day = 1;

    // The date in the text, only when it is exactly YYYY-MM-DD and a day the calendar has.
    static std::optional<UtcDate> Parse(std::string_view text);
    // The day that holds the moment, in seconds since the epoch.
    static UtcDate OfSeconds(int64_t seconds);
    static UtcDate FromDays(int64_t days);
    // Today's date by the system clock.
    static UtcDate Today();

    std::string ToString() const;
    // Days since 1970-01-01.
    int64_t Days() const;
    bool operator==(const UtcDate&) const = default;
};

// The random source's seed of a day's course, the same on every build: the 64-bit FNV-1a hash of
// the date's "YYYY-MM-DD" text.
uint64_t DailySeed(const UtcDate& date);
