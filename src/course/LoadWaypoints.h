#pragma once
#include "engine/Behaviour.h"

class Random;

// Lays out the pool of ten gates and drives the straight stretches of the course.
class LoadWaypoints : public Behaviour {
  public:
    // Game-wide: one value per process, zero at start, not reset by scene loads.
    static inline Vec3 LastWaypointPosition{0, 0, 0};
    static inline bool Straightforward = false;
    static inline int StraightforwardStyle = 0;

    static constexpr int GateCount = 10;
    static constexpr float GateSpacing = 50;

    // Moves the course head on for a gate moved to it: sideways at random, or as the current
    // straight stretch runs, then one forward step.
    static void AdvanceHeadForMovedGate(Random& random);

  private:
    void OnStart() override;

    void LoadWaypointsFunction();
    Sequence RandomStraightforward();

    static void AdvanceHeadSideways(Random& random);
    static void AdvanceHeadForward();
};
