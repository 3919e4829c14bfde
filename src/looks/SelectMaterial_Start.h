#pragma once
#include "engine/Behaviour.h"
#include "engine/Material.h"

#include <memory>

// The title screen's spinning showcase: wears the stored visual mode's material in that mode's
// colours, applied again each time the title screen changes the mode.
class SelectMaterial_Start : public Behaviour {
  public:
    std::shared_ptr<Material> Material0; // authored: one per visual mode
    std::shared_ptr<Material> Material1;
    std::shared_ptr<Material> Material2;
    std::shared_ptr<Material> Material3;

    static constexpr float SpinRate = 50; // degrees per second about the own x axis

    // Call after the new mode has been stored.
    void SelectMaterial_StartFunction();

  private:
    void OnStart() override;
    void OnPhysicsStep() override;

    int SelectedMode = 0;
};
