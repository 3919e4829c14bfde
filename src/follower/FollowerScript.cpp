#include "follower/FollowerScript.h"
#include "vocabulary/GameWide.h"
#include "vocabulary/GateParts.h"
#include "vocabulary/Tags.h"

#include "engine/Physics.h"
#include "engine/Random.h"

#include <array>
#include <cmath>
#include <glm/geometric.hpp>

namespace {
// How far the target lies outside the circle of the follower's tightest turn toward it; below 0 it
// is inside, where turning toward it would circle it for good.
float ClearanceOfTightestTurn(Vec3 forward, Vec3 toTarget, float turnRadius) {
    float ahead = glm::dot(toTarget, forward);
    float across = glm::length(toTarget - ahead * forward);
    return std::hypot(ahead, across - turnRadius) - turnRadius;
}

// Once out of reach, the follower flies straight until the target is this far (in turn radii)
// outside the circle, so that the turn it then starts reaches the target and does not ride the
// circle's edge.
constexpr float ReachMargin = 0.25f;
} // namespace

void FollowerScript::OnStart() {
    FollowerSpeed = 50;
    RotationSpeed = 5;
}

void FollowerScript::OnFrame() {
    FindNearestFreshGate();
    TurnTowardsTarget();
    FlyForward();
}

void FollowerScript::FindNearestFreshGate() {
    if (GameObject* gate = FindNearestWithTag(tag::Waypoint))
        target = gate;
}

void FollowerScript::TurnTowardsTarget() {
    GameObject* gate = target.Get();
    if (!gate)
        return;
    Transform& self = GetTransform();
    // At the gate's very position the direction is zero and the heading stays as it was.
    Vec3 toGate = gate->GetTransform().Position() - self.Position();
    float turnRadius = FlightSpeed() / RotationSpeed;
    float clearance = ClearanceOfTightestTurn(self.Forward(), toGate, turnRadius);
    outOfReach = clearance < (outOfReach ? ReachMargin * turnRadius : 0);
    if (outOfReach)
        return;
    Vec3 forward = RotateTowards(self.Forward(), toGate, RotationSpeed * Time().DeltaTime(), 0);
    self.SetRotation(LookRotation(forward));
}

float FollowerScript::FlightSpeed() const {
    if (game::Life == 2)
        return FollowerSpeed;
    if (game::Life <= 1)
        return FollowerSpeed * game::IncreasedSpeedFactor;
    return 0;
}

void FollowerScript::FlyForward() {
    GetTransform().Translate({0, 0, FlightSpeed() * Time().DeltaTime()});
    if (game::Life == 1 && FollowerTrail)
        FollowerTrail->SetActive(false);
}

void FollowerScript::OnTriggerContact(Collider& other) {
    GameObject& gate = other.Owner();
    if (gate.Tag() != tag::Waypoint)
        return;
    gate.SetTag(tag::CheckpointUncleared);
    if (game::Life == 2)
        ArmForTwoLives(gate, GetRandom());
    if (game::Life == 1)
        ArmForOneLife(gate);
}

void FollowerScript::ArmForOneLife(GameObject& gate) {
    // Two of the five draws free part 1's lane, two part 0's, one part 2's.
    static constexpr std::array<std::array<bool, GatePartCount>, 5> Arrangements{{
        {true, false, true},
        {false, true, true},
        {true, true, false},
        {true, false, true},
        {false, true, true},
    }};
    ArrangeGateParts(gate, Arrangements[static_cast<size_t>(GetRandom().Range(0, 5))]);
}
