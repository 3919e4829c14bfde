/*
 * Turns local placement into world placement and back, working out the world values only when they
 * are read. The world setters convert to local values first, and a changed local value calls
 * Moved, which marks the transform and its descendants stale. The next read goes up through the
 * parents and fills the caches again. SetParent keeps the parent pointer and the parent's list of
 * children in step.
 */
#include "engine/Transform.h"

#include "engine/GameObject.h"
#include "engine/World.h"

#include <algorithm>

void Transform::WorkOutWorldPlacement() const {
    worldPosition = parent ? parent->Position() + parent->Rotation() * localPosition : localPosition;
    worldRotation = parent ? parent->Rotation() * localRotation : localRotation;
    stale = false;
}

void Transform::Moved() {
    // A stale transform has only stale descendants, so the walk can stop here. Reading keeps this
    // true, because it refreshes the parents before clearing its own flag.
    if (stale)
        return;
    stale = true;
    for (Transform* child : children)
        child->Moved();
}

void Transform::SetPosition(Vec3 world) {
    SetLocalPosition(parent ? glm::inverse(parent->Rotation()) * (world - parent->Position()) : world);
}

void Transform::SetRotation(Quat world) {
    SetLocalRotation(glm::normalize(parent ? glm::inverse(parent->Rotation()) * world : world));
}

void Transform::Translate(Vec3 localOffset) {
    SetPosition(Position() + Rotation() * localOffset);
}

void Transform::Rotate(Vec3 degrees) {
    SetLocalRotation(glm::normalize(localRotation * FromEuler(degrees)));
}

void Transform::RotateAbout(Vec3 localAxis, float degrees) {
    SetLocalRotation(glm::normalize(localRotation * AngleAxis(degrees, localAxis)));
}

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
    Vec3 direction = worldPoint - Position();
    if (glm::dot(direction, direction) > 0)
        SetRotation(LookRotation(direction, up));
}

void Transform::SetParent(Transform* newParent, bool keepWorldPlacement) {
    // Read before the detach, while the old parent still counts towards the world placement.
    Vec3 worldPosition = Position();
    Quat worldRotation = Rotation();
    DetachFromParent();
    parent = newParent;
    Moved();
    if (parent)
        parent->children.push_back(this);
    owner.GetWorld().LivenessChanged(); // activity in the hierarchy may follow the new parent
    if (keepWorldPlacement) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
    }
}

void Transform::DetachFromParent() {
    if (!parent)
        return;
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent = nullptr;
}
