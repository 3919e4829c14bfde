#pragma once
#include "engine/UtcDate.h"

#include <string>

// The game's one leaderboard, a setting of the build.
inline constexpr const char* leaderboard_high_scores = KELPIRA_LEADERBOARD_ID;
// The daily course's board. A day's board is named by this id, a dash and the day:
// "KelpiraDailyCourse-2026-12-25".
inline constexpr const char* leaderboard_daily_course = "KelpiraDailyCourse";

inline std::string DailyLeaderboardId(const UtcDate& day) {
    return std::string(leaderboard_daily_course) + "-" + day.ToString();
}
