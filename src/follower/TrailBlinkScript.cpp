#include "follower/TrailBlinkScript.h"

#include "platform/Random.h"

void TrailBlinkScript::OnFrame() {
    // An empty list leaves the trails as they are.
    if (ColorArray.empty())
        return;
    Color color = ColorArray[static_cast<size_t>(GetRandom().Range(0, static_cast<int>(ColorArray.size())))];
    for (Renderer* trail : {Trail1, Trail2, Trail3})
        if (auto material = trail ? trail->OwnMaterial() : nullptr)
            material->SetColor("_Color", color);
}
