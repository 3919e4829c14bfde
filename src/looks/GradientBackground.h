#pragma once
#include "engine/Behaviour.h"

// On a camera: a two-colour vertical gradient behind everything the camera draws, drawn first by
// a camera of its own that sees only the gradient plane on `gradientLayer`.
class GradientBackground : public Behaviour {
  public:
    Color topColor = colors::Blue;
    Color bottomColor = colors::White;
    int gradientLayer = 7; // 0 to 31, reserved for the gradient plane

  private:
    void OnCreate() override;
};
