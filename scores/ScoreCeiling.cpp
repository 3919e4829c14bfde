/*
 * Tests a score against a straight line, 2 points plus 3.4 a second: 10 seconds allow 36.
 */
#include "ScoreCeiling.h"

#include <cmath>

namespace score_ceiling {
bool IsReachable(int64_t score, double seconds) {
    if (score < 0 || !std::isfinite(seconds) || seconds <= 0 || seconds > LongestGameSeconds)
        return false;
    return static_cast<double>(score) <= PointsAtStart + MostPointsPerSecond * seconds;
}
} // namespace score_ceiling
