#pragma once
#include "platform/Behaviour.h"

// One of the craft's two spheres: where lives are lost to obstacles and regained from pickups.
class PlayerSphereScript : public Behaviour {
  public:
    // Game-wide: one value per process, zero at start, not reset by scene loads.
    static inline bool CanCollide = false;
};
