#include "course/PlayerSphereScript.h"
#include "vocabulary/GameWide.h"
#include "vocabulary/Tags.h"

#include "engine/Physics.h"
#include "engine/Random.h"
#include "vocabulary/GateParts.h"

#include <algorithm>

void PlayerSphereScript::OnCreate() {
    authoredPosition = GetTransform().LocalPosition();
}

void PlayerSphereScript::OnStart() {
    GameObject* sounds = FindWithTag(tag::UnclearedSound);
    UnclearedSound = sounds ? sounds->Get<AudioSource>() : nullptr;
    CanCollide = true;
    AlreadyCollided = false;
}

void PlayerSphereScript::OnFrame() {
    if (game::Life != 1 || AlreadyCollided)
        return;
    Transform& sphere = GetTransform();
    if (!game::SteeringLeft && !game::SteeringRight)
        sphere.SetLocalPosition({0, 0, 0});
    if (game::SteeringLeft)
        sphere.SetLocalPosition({-ShiftOffset, 0, 0});
    if (game::SteeringRight)
        sphere.SetLocalPosition({ShiftOffset, 0, 0});
}

void PlayerSphereScript::OnTriggerContact(Collider& other) {
    StartSequence(ContactSequence(&other.Owner()));
}

Sequence PlayerSphereScript::ContactSequence(ObjectRef other) {
    if (other->Tag() == tag::Obstacle && CanCollide) {
        TakeObstacleHit(*other.Get());
        co_await Wait{ShieldSeconds};
        CanCollide = true;
        Owner().SetActive(false);
        // An obstacle gone in the meantime leaves nothing more to look at.
        if (!other)
            co_return;
    }
    if (other->Tag() == tag::Points && game::Life == 1)
        TakeExtraLife();
}

void PlayerSphereScript::TakeObstacleHit(GameObject& obstacle) {
    CanCollide = false;
    AlreadyCollided = true;
    if (UnclearedSound)
        UnclearedSound->Play();
    --game::Life;
    if (game::Life == 1)
        RebuildCourseForOneLife(obstacle);
    if (auto* collider = Owner().Get<SphereCollider>())
        collider->SetEnabled(false);
    SwitchFirstChildren(false);
    Explode();
}

void PlayerSphereScript::RebuildCourseForOneLife(GameObject& obstacle) {
    game::ShowDirectionArrows = true;
    // Only an obstacle on a gate's part (parent the part holder, grandparent the gate) has a gate
    // to release.
    GameObject* holder = obstacle.Parent();
    GameObject* gate = holder ? holder->Parent() : nullptr;
    if (gate) {
        for (size_t index : {0u, 1u})
            if (index < holder->GetTransform().ChildCount())
                holder->Child(index).SetActive(false);
        gate->SetTag(tag::Waypoint);
    }
    DeactivateDoubleCubeGates();
    game::SlowDown = true;
}

void PlayerSphereScript::DeactivateDoubleCubeGates() {
    checkpointsUncleared.clear();
    for (GameObject* gate : FindAllWithTag(tag::CheckpointUncleared))
        checkpointsUncleared.emplace_back(gate);
    for (const ObjectRef& gate : checkpointsUncleared) {
        bool partZeroOn = GetRandom().Range(0, 2) == 0;
        ArrangeGateParts(*gate.Get(), {partZeroOn, !partZeroOn, true});
    }
}

void PlayerSphereScript::Explode() {
    if (Owner().Name() == "Sphere-R" && SphereR_explosion)
        SphereR_explosion->Play();
    if (Owner().Name() == "Sphere-L" && SphereL_explosion)
        SphereL_explosion->Play();
}

void PlayerSphereScript::TakeExtraLife() {
    GameObject* other = nullptr;
    if (Owner().Name() == "Sphere-R")
        other = SphereL;
    if (Owner().Name() == "Sphere-L")
        other = SphereR;
    if (other) {
        if (auto* renderer = other->Get<Renderer>())
            renderer->SetEnabled(true);
        if (auto* collider = other->Get<SphereCollider>())
            collider->SetEnabled(true);
        BringBack(*other);
    }
    ++game::Life;
    // Both spheres back on their two-life places, where the roll carries them again.
    GetTransform().SetLocalPosition(authoredPosition);
    ReactivateDoubleCubeGates();
}

// Gates armed at one life keep a bar in the middle lane, which no roll of the pair passes: they
// take the two-life arrangement again, as the follower would have armed them.
void PlayerSphereScript::ReactivateDoubleCubeGates() {
    for (GameObject* gate : FindAllWithTag(tag::CheckpointUncleared)) {
        ArmForTwoLives(*gate, GetRandom());
        ShowGatePart(*gate, 2, false);
    }
}

// The sphere lost earlier flies again: switched on with its children, untouched, on its place.
void PlayerSphereScript::BringBack(GameObject& sphere) {
    sphere.SetActive(true);
    if (auto* script = sphere.Get<PlayerSphereScript>()) {
        script->AlreadyCollided = false;
        script->SwitchFirstChildren(true);
        sphere.GetTransform().SetLocalPosition(script->authoredPosition);
    }
}

void PlayerSphereScript::SwitchFirstChildren(bool on) {
    size_t count = std::min<size_t>(2, GetTransform().ChildCount());
    for (size_t index = 0; index < count; ++index)
        Owner().Child(index).SetActive(on);
}
