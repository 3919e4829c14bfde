/*
 * Leapfrogs the target: with the defaults and the target at z 100, an object at z 39 moves to 639.
 */
#include "looks/KeepAhead.h"

void KeepAhead::OnFrame() {
    GameObject* followed = target.Get();
    if (!followed)
        return;
    Vec3 there = followed->GetTransform().Position();
    Transform& own = GetTransform();
    Vec3 here = own.Position();
    if (here.z >= there.z - behind)
        return;
    own.SetPosition({there.x, there.y, here.z + span});
}
