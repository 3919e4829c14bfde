#pragma once
// The game-wide fields: one value per process, zero at its start, not reset by scene loads. Each is
// named here once; the behaviour that owns one by name keeps a reference to it, and every other
// behaviour reads it here.
#include "engine/Color.h"
#include "engine/GameWide.h"
#include "engine/Math.h"

namespace game {
// The rules of a game.
inline int Score = 0;
inline int BestScore = 0;
inline int ClearedWaypoints = 0;
inline int Life = 0;
inline bool GameOver = false;
inline bool ShowGameOverGUI = false;
inline Color ArrowSpriteColor{};
inline Color FollowerColor{};
// The craft.
inline bool Started = false;
inline float PlayerSpeed = 0;
inline float IncreasedSpeedFactor = 0;
inline int InvertedControls = 0;
inline bool SteeringLeft = false;
inline bool SteeringRight = false;
inline bool SlowDown = false;
inline bool ShowHowMuchScoreDouble = false;
inline bool ShowHowMuchScoreSingle = false;
// The follower.
inline float FollowerSpeed = 0;
// The game screen.
inline Color FontColor{};
inline bool ShowDirectionArrows = false;
// The course.
inline Vec3 LastWaypointPosition{0, 0, 0};
inline bool Straightforward = false;
inline int StraightforwardStyle = 0;
inline bool CanCollide = false;
// The capture tools and the adverts.
inline int currentScreen = 0;
inline int loadCount = 0;
} // namespace game

// The game-wide fields, in the order the trace writes them.
const GameWideRegistry& GameWideFields();
