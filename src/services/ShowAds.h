#pragma once
#include "platform/Behaviour.h"

// Asks for the game-over advertisements by the number of games played.
class ShowAds : public Behaviour {
  public:
    // Game-wide: one value per process, zero at start, not reset by scene loads.
    static inline int loadCount = 0;
};
