/*
 * Moves the object behind its target once a frame: yaw and height ease from the object's own last
 * values toward the wanted ones, while the horizontal distance is kept exactly. Without a target
 * the object stays where it is.
 */
#include "looks/SmoothFollow.h"

#include <algorithm>
#include <cmath>

namespace {
float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// Turns the shorter way round: from 10 to 350 degrees goes through 0.
float LerpAngle(float a, float b, float t) {
    float d = b - a;
    // Brings the difference into 0..360, negative ones too: from 350 to 10 it is -340, which
    // becomes 20, so the turn goes on through 0.
    d -= std::floor(d / 360) * 360;
    if (d > 180)
        d -= 360;
    return a + d * std::clamp(t, 0.0f, 1.0f);
}
} // namespace

void SmoothFollow::OnAfterFrame() {
    if (!target)
        return;
    Transform& own = GetTransform();
    Vec3 targetPosition = target->GetTransform().Position();
    float dt = Time().DeltaTime();

    float wantedYaw = target->GetTransform().EulerAngles().y;
    float wantedHeight = targetPosition.y + height;
    float yaw = LerpAngle(own.EulerAngles().y, wantedYaw, rotationDamping * dt);
    float currentHeight = Lerp(own.Position().y, wantedHeight, heightDamping * dt);

    Vec3 position = targetPosition - AngleAxis(yaw, axis::Up) * axis::Forward * distance;
    position.y = currentHeight;
    own.SetPosition(position);
    // Comes after the move, since the direction to the target depends on the new position.
    own.LookAt(targetPosition);
}
