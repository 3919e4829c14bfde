/*
 * Steps the material's horizontal texture scale from 2 up to 600, one unit per 0.1-second wait, in
 * a sequence launched at start.
 */
#include "follower/FollowerTrail.h"

#include "engine/Rendering.h"

void FollowerTrail::OnStart() {
    StartSequence(StretchTexture());
}

Sequence FollowerTrail::StretchTexture() {
    auto* renderer = Owner().Get<Renderer>();
    Counter = 1;
    while (Counter < LastTiling) {
        ++Counter;
        if (auto material = renderer ? renderer->OwnMaterial() : nullptr)
            material->mainTextureScale = {static_cast<float>(Counter), 1};
        co_await Wait{StepSeconds};
    }
}
