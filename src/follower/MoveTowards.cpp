/*
 * Each frame's step is `speed` times the frame time, so the pace does not depend on frame rate.
 */
#include "follower/MoveTowards.h"

namespace follower {

void MoveTowards::OnFrame() {
    if (!target)
        return;
    Transform& own = GetTransform();
    own.SetPosition(
        ::MoveTowards(own.Position(), target->GetTransform().Position(), speed * Time().DeltaTime()));
}

} // namespace follower
