/*
 * Decides the renderer's visibility anew after each frame; an alpha above 0 counts as opaque, and
 * a missing fill hides the rim.
 */
#include "looks/Rim.h"

#include "engine/GameObject.h"
#include "engine/Material.h"

void Rim::OnAfterFrame() {
    auto* self = Owner().Get<Renderer>();
    if (!self)
        return;
    bool opaque = self->sharedMaterial && self->sharedMaterial->GetColor(property::Color).a > 0;
    self->SetEnabled(opaque && fill && fill->IsEnabled());
}
