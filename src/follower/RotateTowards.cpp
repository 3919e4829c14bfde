#include "follower/RotateTowards.h"

namespace follower {

void RotateTowards::OnFrame() {
    if (!target)
        return;
    Transform& own = GetTransform();
    Vec3 toTarget = target->GetTransform().Position() - own.Position();
    // Sitting on the target gives no direction to turn to: the rotation stays as it is.
    if (glm::dot(toTarget, toTarget) == 0)
        return;
    Vec3 forward = ::RotateTowards(own.Forward(), toTarget, speed * Time().DeltaTime(), 0);
    own.SetRotation(LookRotation(forward));
}

} // namespace follower
