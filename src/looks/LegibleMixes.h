#pragma once
#include "engine/Color.h"

#include <array>

// The mixes of one wanted colour with black and white, nearest first, that a legible colour is
// chosen from, each with its luminance worked out once: the colours stay while the background
// moves on every frame.
class LegibleMixes {
  public:
    // The contrast ratio that lets a shape be made out against what lies behind it.
    static constexpr float MinContrast = 3.0f;

    // The wanted colour where it contrasts enough with the background; else the nearest mix of it
    // with black or white that does. A new wanted colour forgets the mixes of the one before.
    Color Against(Color wanted, Color background);

  private:
    static constexpr int Steps = 64;
    static constexpr int Count = 2 * (Steps + 1); // each step toward black, then toward white
    Color Mix(int index) const;

    Color wanted{};
    int known = 0; // mixes worked out so far
    std::array<Color, Count> mixes{};
    std::array<float, Count> luminances{};
};
