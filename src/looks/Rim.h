#pragma once
#include "engine/Behaviour.h"
#include "engine/Rendering.h"

// The rim of a shape: drawn behind it and a little larger, so that it shows around the shape's
// edges. Shown while its material is opaque (SetColorTint makes it so while the background pulses
// from black to white, which no single colour stands out from at every phase) and the shape itself
// is drawn.
class Rim : public Behaviour {
  public:
    Renderer* fill = nullptr; // authored: the shape's own renderer

  private:
    void OnAfterFrame() override;
};
