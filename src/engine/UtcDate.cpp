/*
 * Converts between date text, calendar dates and day counts from 1970-01-01, and hashes a date
 * into a seed. Parse checks the shape of the text before the ranges of its numbers. OfSeconds
 * rounds down to a day and hands it to FromDays, which Days reverses. DailySeed hashes what
 * ToString writes, so a change of that format changes the seeds.
 */
#include "engine/UtcDate.h"

#include <chrono>
#include <cstdio>

namespace {
constexpr int64_t SecondsADay = 86400;
constexpr int FirstYear = 1970;
constexpr int LastYear = 9999;

bool IsDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int Number(std::string_view digits) {
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

bool IsLeap(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The month must be 1 to 12, as it indexes the table; Parse tests the month before it asks for the
// day's limit.
int DaysInMonth(int year, int month) {
    constexpr int Lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : Lengths[month - 1];
}
} // namespace

std::optional<UtcDate> UtcDate::Parse(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !IsDigits(text.substr(0, 4)) ||
        !IsDigits(text.substr(5, 2)) || !IsDigits(text.substr(8, 2)))
        return std::nullopt;
    UtcDate date{Number(text.substr(0, 4)), Number(text.substr(5, 2)), Number(text.substr(8, 2))};
    if (date.year < FirstYear || date.year > LastYear || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > DaysInMonth(date.year, date.month))
        return std::nullopt;
    return date;
}

// Counted in eras of 400 years from 0000-03-01, so that a leap day ends its year (the browser
// build's C++ library has no calendar types).
UtcDate UtcDate::FromDays(int64_t days) {
    int64_t z = days + 719468;
    // Integer division rounds toward zero, so a negative count is shifted to round down: z = -1
    // gives era -1 and dayOfEra 146096.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t dayOfEra = z - era * 146097;
    // Leap days are taken out before the division by 365: the era's last day gives (146096 - 100 +
    // 4 - 1) / 365 = 399, where plain division would give 400.
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Day count 0 arrives with dayOfYear 306: shifted is 10, so the day is 1, the month 1 and the
    // year 369 + 1600 + 1 = 1970.
    int64_t shifted = (5 * dayOfYear + 2) / 153; // 0 is March
    int day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    int month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

UtcDate UtcDate::OfSeconds(int64_t seconds) {
    // Whole days below the moment, before the epoch too.
    int64_t days = seconds / SecondsADay - (seconds % SecondsADay < 0 ? 1 : 0);
    return FromDays(days);
}

UtcDate UtcDate::Today() {
    using namespace std::chrono;
    return OfSeconds(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

std::string UtcDate::ToString() const {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

int64_t UtcDate::Days() const {
    int64_t y = year - (month <= 2 ? 1 : 0);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yearOfEra = y - era * 400;
    int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

uint64_t DailySeed(const UtcDate& date) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char byte : date.ToString())
        hash = (hash ^ byte) * 0x100000001b3ull;
    return hash;
}
