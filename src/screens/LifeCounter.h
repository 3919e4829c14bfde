#pragma once
#include "engine/Behaviour.h"
#include "engine/Image.h"

#include <memory>

// Two small sphere icons in the top-left corner, one for each life left, in the display's colour.
class LifeCounter : public Behaviour {
  public:
    std::shared_ptr<Texture> SphereIcon; // authored

    static constexpr int MaxLives = 2;

  private:
    void OnGui() override;
};
