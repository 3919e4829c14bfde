#pragma once
#include "engine/Color.h"
#include "engine/Material.h"

#include <memory>

// The craft's four materials, one per visual mode (0 normal, 1 to 3 wireframe).
struct CraftMaterials {
    std::shared_ptr<Material> normal, wireframe1, wireframe2, wireframe3;
};

// The face colour in the mode's material, then, in the wireframe modes, that mode's wire colour.
// A mode outside 0 to 3 paints nothing.
void PaintCraft(const CraftMaterials& materials, int mode, Color face);
// The craft's look at the start of a game and after each clear flash.
void PaintCraftAtRest(const CraftMaterials& materials, int mode);
