/*
 * Start reads the mode and clears the flag; the first frame then swaps the renderer's shared
 * material, and later frames return at once.
 */
#include "looks/SelectMaterial.h"

#include "clients/Store.h"
#include "engine/Rendering.h"
#include "vocabulary/StoredKeys.h"
#include "vocabulary/VisualMode.h"

void SelectMaterial::OnStart() {
    SelectedMode = GetStore().GetInt(stored::SelectedMode);
    AlreadyAssignedNewMaterial = false;
}

void SelectMaterial::OnFrame() {
    if (AlreadyAssignedNewMaterial)
        return;
    // Set before the lookup, so a missing material or renderer is not tried again on later frames.
    AlreadyAssignedNewMaterial = true;
    auto material = MaterialOfMode({Material0, Material1, Material2, Material3}, SelectedMode);
    auto* renderer = Owner().Get<Renderer>();
    // No mode, or an empty slot: the authored material stays.
    if (material && renderer)
        renderer->sharedMaterial = material;
}
