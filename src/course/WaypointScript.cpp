/*
 * Turns a gate towards the craft each frame and reuses it once passed, so a fixed pool of gates
 * keeps serving the course. Reuse advances the course head shared with LoadWaypoints and puts the
 * gate there with its parts off.
 */
#include "course/WaypointScript.h"
#include "vocabulary/GameWide.h"
#include "vocabulary/Tags.h"

#include "course/LoadWaypoints.h"
#include "vocabulary/GateParts.h"

#include <glm/geometric.hpp>

void WaypointScript::OnCreate() {
    myTransform = &GetTransform();
}

void WaypointScript::OnStart() {
    Player = FindWithTag(tag::Player);
}

void WaypointScript::OnFrame() {
    HoldPitchAtOneLife();
    // Without a craft there is nothing to face or to be passed by.
    if (GameObject* craft = Player.Get()) {
        LookAtTheCraft(craft->GetTransform());
        MoveToTheHeadOncePassed(craft->GetTransform());
    }
}

void WaypointScript::HoldPitchAtOneLife() {
    if (game::Life != 1)
        return;
    Vec3 gate = myTransform->EulerAngles();
    myTransform->SetEulerAngles({0, gate.y, gate.z});
    Transform& holder = PartHolder(Owner()).GetTransform();
    Vec3 held = holder.EulerAngles();
    holder.SetEulerAngles({-90, held.y, held.z});
}

void WaypointScript::LookAtTheCraft(const Transform& craft) {
    if (glm::distance(craft.Position(), myTransform->Position()) > LookAtBeyond)
        myTransform->LookAt(craft.Position());
}

void WaypointScript::MoveToTheHeadOncePassed(const Transform& craft) {
    // A gate at z 100 is reused once the craft is beyond z 105.
    if (!(myTransform->Position().z < craft.Position().z - PassedBy))
        return;
    for (size_t index = 0; index < GatePartCount; ++index)
        GatePart(Owner(), index).SetActive(false);
    // The head is advanced first and then used, so afterwards it marks the gate just moved.
    LoadWaypoints::AdvanceHeadForMovedGate(GetRandom());
    myTransform->SetPosition(game::LastWaypointPosition);
    // Searches for uncleared checkpoints skip the gate while it carries this tag.
    Owner().SetTag(tag::Waypoint);
}
