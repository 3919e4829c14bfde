#pragma once
#include "platform/Behaviour.h"
#include "platform/Material.h"

#include <memory>

// Keeps materials in the colours of the current colour set, so that what they colour stands out
// against every background: the main colour on one material, the trail colour on the other.
class SetColorTint : public Behaviour {
  public:
    std::shared_ptr<Material> mainColored;  // authored: takes the set's main colour
    std::shared_ptr<Material> trailColored; // authored: takes the set's trail colour

  private:
    void OnAfterFrame() override;
};
