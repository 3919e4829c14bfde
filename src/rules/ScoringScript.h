#pragma once
#include "platform/Behaviour.h"

// The rules of a game: its start, the level-up ladder, the colour sets and game over.
class ScoringScript : public Behaviour {
  public:
    // Game-wide: one value per process, zero at start, not reset by scene loads.
    static inline int Score = 0;
    static inline int BestScore = 0;
    static inline int ClearedWaypoints = 0;
    static inline int Life = 0;
    static inline bool GameOver = false;
    static inline bool ShowGameOverGUI = false;
    static inline Color ArrowSpriteColor{};
    static inline Color FollowerColor{};
};
