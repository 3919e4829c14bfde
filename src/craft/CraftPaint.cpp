/*
 * Picks the material of a visual mode and writes its colours in place, keeping nothing between
 * calls. PaintCraftAtRest only chooses the face colour and leaves the rest to PaintCraft.
 */
#include "craft/CraftPaint.h"
#include "engine/Material.h"

namespace {
Material* MaterialOf(const CraftMaterials& materials, int mode) {
    switch (mode) {
    case 0:
        return materials.normal.get();
    case 1:
        return materials.wireframe1.get();
    case 2:
        return materials.wireframe2.get();
    case 3:
        return materials.wireframe3.get();
    }
    return nullptr;
}

Color WireOf(int mode) {
    return mode == 2 ? colors::Cyan : mode == 3 ? colors::Magenta : colors::Black;
}
} // namespace

void PaintCraft(const CraftMaterials& materials, int mode, Color face) {
    Material* material = MaterialOf(materials, mode);
    // Null for an unknown mode and also for a material that was not set: both are skipped.
    if (!material)
        return;
    material->SetColor(property::Color, face);
    if (mode != 0)
        material->SetColor(property::WireColor, WireOf(mode));
}

void PaintCraftAtRest(const CraftMaterials& materials, int mode) {
    PaintCraft(materials, mode, mode == 2 || mode == 3 ? colors::Black : colors::Grey128);
}
