#include "follower/FollowerScript.h"

#include "course/GateParts.h"
#include "craft/ControlScript.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "rules/ScoringScript.h"

#include <array>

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
    if (GameObject* gate = FindNearestWithTag("Waypoint"))
        target = gate;
}

void FollowerScript::TurnTowardsTarget() {
    GameObject* gate = target.Get();
    if (!gate)
        return;
    Transform& self = GetTransform();
    // At the gate's very position the direction is zero and the heading stays as it was.
    Vec3 toGate = gate->GetTransform().Position() - self.Position();
    Vec3 forward = RotateTowards(self.Forward(), toGate, RotationSpeed * Time().DeltaTime(), 0);
    self.SetRotation(LookRotation(forward));
}

void FollowerScript::FlyForward() {
    float step = FollowerSpeed * Time().DeltaTime();
    if (ScoringScript::Life == 2)
        GetTransform().Translate({0, 0, step});
    if (ScoringScript::Life <= 1) {
        GetTransform().Translate({0, 0, step * ControlScript::IncreasedSpeedFactor});
        if (ScoringScript::Life == 1 && FollowerTrail)
            FollowerTrail->SetActive(false);
    }
}

void FollowerScript::OnTriggerContact(Collider& other) {
    GameObject& gate = other.Owner();
    if (gate.Tag() != "Waypoint")
        return;
    gate.SetTag("Checkpoint uncleared");
    if (ScoringScript::Life == 2)
        ArmForTwoLives(gate);
    if (ScoringScript::Life == 1)
        ArmForOneLife(gate);
}

void FollowerScript::ArmForTwoLives(GameObject& gate) {
    PartHolder(gate).GetTransform().RotateAbout(axis::Up, GetRandom().Range(0.0f, 360.0f));
    ShowGatePart(gate, 0, true);
    ShowGatePart(gate, 1, true);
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
