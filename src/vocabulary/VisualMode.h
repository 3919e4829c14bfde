#pragma once
#include "engine/Material.h"

#include <array>
#include <memory>

// The four visual modes kept in the stored "SelectedMode": 0 normal, 1 to 3 wireframe. Each mode
// has a material slot of the same number; any other number is no mode and changes nothing.
using ModeMaterials = std::array<std::shared_ptr<Material>, 4>;

inline bool IsVisualMode(int mode) {
    return mode >= 0 && mode <= 3;
}

// The material of the mode's slot; null for a number that is no mode.
inline std::shared_ptr<Material> MaterialOfMode(const ModeMaterials& slots, int mode) {
    return IsVisualMode(mode) ? slots[static_cast<size_t>(mode)] : nullptr;
}
