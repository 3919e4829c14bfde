#pragma once
#include "platform/Behaviour.h"

// The follower: flies ahead of the craft from gate to gate and arms each gate it passes.
class FollowerScript : public Behaviour {
  public:
    // Game-wide: one value per process, zero at start, not reset by scene loads.
    static inline float FollowerSpeed = 0;
};
