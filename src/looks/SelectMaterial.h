#pragma once
#include "engine/Behaviour.h"
#include "engine/Material.h"

#include <memory>

// Puts the material of the stored visual mode on its object, once, on the first frame.
class SelectMaterial : public Behaviour {
  public:
    std::shared_ptr<Material> Material0; // authored: one per visual mode
    std::shared_ptr<Material> Material1;
    std::shared_ptr<Material> Material2;
    std::shared_ptr<Material> Material3;

  private:
    void OnStart() override;
    void OnFrame() override;

    int SelectedMode = 0;
    bool AlreadyAssignedNewMaterial = false;
};
