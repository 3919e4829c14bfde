#pragma once
#include "platform/Behaviour.h"

// Lays out the pool of ten gates and drives the straight stretches of the course.
class LoadWaypoints : public Behaviour {
  public:
    // Game-wide: one value per process, zero at start, not reset by scene loads.
    static inline Vec3 LastWaypointPosition{0, 0, 0};
    static inline bool Straightforward = false;
    static inline int StraightforwardStyle = 0;
};
