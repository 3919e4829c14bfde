#pragma once
#include "engine/Behaviour.h"
#include "engine/Material.h"

#include <memory>
#include <vector>

// Gives one material to a list of objects when first enabled.
class ChangeMaterial : public Behaviour {
  public:
    std::vector<GameObject*> thegameobjects;        // authored: each carries a renderer
    std::shared_ptr<Material> materialtobeassigned; // authored

    void AssignMaterialToTheObjects();

  private:
    void OnStart() override { AssignMaterialToTheObjects(); }
};
