/*
 * Places the object at the target plus a fixed offset first, because LookAt aims from the position
 * it then has.
 */
#include "looks/CameraFollow.h"

void CameraFollow::OnCreate() {
    myTransform = &GetTransform();
}

void CameraFollow::OnAfterFrame() {
    if (!target)
        return;
    Vec3 targetPosition = target->GetTransform().Position();
    myTransform->SetPosition(targetPosition + Offset);
    myTransform->LookAt(targetPosition);
}
