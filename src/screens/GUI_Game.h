#pragma once
#include "platform/Behaviour.h"

// The in-game display and the game-over screen.
class GUI_Game : public Behaviour {
  public:
    // Game-wide: one value per process, zero at start, not reset by scene loads.
    static inline Color FontColor{};
    static inline bool ShowDirectionArrows = false;
};
