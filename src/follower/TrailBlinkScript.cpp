#include "follower/TrailBlinkScript.h"
#include "engine/Material.h"

#include "clients/Store.h"
#include "engine/Random.h"
#include "vocabulary/StoredKeys.h"

void TrailBlinkScript::OnStart() {
    reduceFlashing = GetStore().GetInt(stored::ReduceFlashing) == 1;
}

void TrailBlinkScript::OnFrame() {
    // An empty list leaves the trails as they are.
    if (ColorArray.empty())
        return;
    // Drawn every frame all the same, so the game's random numbers stay as they were.
    Color color = ColorArray[static_cast<size_t>(GetRandom().Range(0, static_cast<int>(ColorArray.size())))];
    if (reduceFlashing) {
        if (Time().Now() < lastChange + ReducedChangeSeconds - 1e-9)
            return;
        lastChange = Time().Now();
    }
    for (Renderer* trail : {Trail1, Trail2, Trail3})
        if (auto material = trail ? trail->OwnMaterial() : nullptr)
            material->SetColor(property::Color, color);
}
