#pragma once
// The game's one leaderboard, a setting of the build.
inline constexpr const char* leaderboard_high_scores = KELPIRA_LEADERBOARD_ID;
