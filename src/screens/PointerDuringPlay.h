#pragma once
#include "engine/Behaviour.h"

// During play the mouse pointer is out of the way. It comes back as soon as the mouse moves (for a
// moment), while the game is paused (the pause and settings screens) and on the game-over screen;
// every other scene starts with it shown.
class PointerDuringPlay : public Behaviour {
  public:
    PointerDuringPlay() { runsWhilePaused = true; }

    static constexpr double ShownAfterMoving = 1.5; // seconds of run time

  private:
    void OnFrame() override;

    double lastMoved = -ShownAfterMoving;
};
