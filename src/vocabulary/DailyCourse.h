#pragma once
// Which course a game flies: the endless one, or the day's course, which everyone flies alike that
// UTC day: its game draws from a random source seeded by the date (DailySeed). Otherwise it is the
// same game by the same rules, with a best of its own and a board of its own.
#include "engine/UtcDate.h"

#include <optional>

namespace game {
// Game-wide, outside the trace's fields: the day whose course the game being played flies; none
// for the endless game. Playing again keeps it.
inline std::optional<UtcDate> DailyCourseDay;
// The day the title offers when the run was given one (--daily); else today's, when chosen.
inline std::optional<UtcDate> OfferedDailyCourseDay;
} // namespace game
