/*
 * Hands the listed renderers one shared material, skipping null entries and objects without a
 * renderer.
 */
#include "looks/ChangeMaterial.h"

#include "engine/Rendering.h"

void ChangeMaterial::AssignMaterialToTheObjects() {
    for (GameObject* object : thegameobjects)
        if (auto* renderer = object ? object->Get<Renderer>() : nullptr)
            renderer->sharedMaterial = materialtobeassigned;
}
