#pragma once
#include "engine/Behaviour.h"
#include "vocabulary/GameWide.h"

class Random;

// Lays out the pool of ten gates and drives the straight stretches of the course.
class LoadWaypoints : public Behaviour {
  public:
    // Game-wide, named in the game vocabulary: one value per process, not reset by scene loads.
    static inline Vec3& LastWaypointPosition = game::LastWaypointPosition;
    static inline bool& Straightforward = game::Straightforward;
    static inline int& StraightforwardStyle = game::StraightforwardStyle;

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
