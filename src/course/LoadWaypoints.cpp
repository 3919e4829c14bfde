/*
 * Places the first gates along z and keeps the shared course head, the point from which later gate
 * positions are worked out. OnStart resets the head, lays the pool, then starts an endless
 * sequence alternating random wandering with 3 s straight stretches. AdvanceHeadForMovedGate reads
 * the flag and style which that sequence sets.
 */
#include "course/LoadWaypoints.h"
#include "vocabulary/GameWide.h"

#include "engine/Random.h"
#include "engine/World.h"

#include <string>

void LoadWaypoints::OnStart() {
    // The head outlives a scene, so it must return to the origin before the first gate is placed.
    LastWaypointPosition = Vec3(0);
    LoadWaypointsFunction();
    StartSequence(RandomStraightforward());
}

void LoadWaypoints::LoadWaypointsFunction() {
    for (int i = 0; i < GateCount; ++i) {
        GameObject* gate = GetWorld().Instantiate("Waypoint");
        if (!gate)
            return; // the engine has logged the missing template
        gate->SetName("Waypoint" + std::to_string(i));
        gate->GetTransform().SetPosition(LastWaypointPosition);
        // Stepping after the placement puts gate 0 exactly at the origin and gate 9 at z = 450.
        AdvanceHeadSideways(GetRandom());
        LastWaypointPosition.z += GateSpacing;
    }
}

Sequence LoadWaypoints::RandomStraightforward() {
    while (true) {
        Straightforward = false;
        co_await Wait{static_cast<double>(GetRandom().Range(10, 30))};
        Straightforward = true;
        // The upper bound is exclusive: style 1 runs level, 2 climbs and 3 descends by 25 per
        // gate.
        StraightforwardStyle = GetRandom().Range(1, 4);
        co_await Wait{3};
    }
}

void LoadWaypoints::AdvanceHeadForMovedGate(Random& random) {
    if (!Straightforward) {
        AdvanceHeadSideways(random);
        AdvanceHeadForward();
        return;
    }
    switch (StraightforwardStyle) {
    case 1:
        AdvanceHeadForward();
        break;
    case 2:
        LastWaypointPosition.y += 25;
        AdvanceHeadForward();
        break;
    case 3:
        LastWaypointPosition.y -= 25;
        AdvanceHeadForward();
        break;
    default:
        break; // no known stretch: the head stays
    }
}

void LoadWaypoints::AdvanceHeadSideways(Random& random) {
    LastWaypointPosition.x += static_cast<float>(random.Range(-50, 50));
    LastWaypointPosition.y += static_cast<float>(random.Range(-25, 25));
}

void LoadWaypoints::AdvanceHeadForward() {
    if (game::Life == 2)
        LastWaypointPosition.z += GateSpacing;
    // With a factor of 1.25 the step is 62.5 instead of 50.
    if (game::Life == 1)
        LastWaypointPosition.z += GateSpacing * game::IncreasedSpeedFactor;
}
