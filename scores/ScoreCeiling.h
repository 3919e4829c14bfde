#pragma once
#include <cstdint>

// The most points a game of that many seconds can score. The fastest scoring is at two lives:
// 2 points a gate, gates 50 units apart along the course, the craft at its top speed of 85
// units a second. At one life the craft is 1.25 times faster but the gates are as much farther
// apart and give 1 point, so that is slower. A first gate can stand where the craft starts.
namespace score_ceiling {
inline constexpr double PointsPerGate = 2;
inline constexpr double GateSpacing = 50;
inline constexpr double TopSpeed = 85;
inline constexpr double MostPointsPerSecond = PointsPerGate * TopSpeed / GateSpacing;
inline constexpr int64_t PointsAtStart = 2;
inline constexpr double LongestGameSeconds = 7 * 24 * 3600.0;

// False for negative scores and for play times that are not a positive number of seconds.
bool IsReachable(int64_t score, double seconds);
} // namespace score_ceiling
