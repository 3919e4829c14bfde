#pragma once
#include "engine/Behaviour.h"

#include <string>

// One tight, even ring of a hundred template copies, radius 20, at the spawner's own z; the
// copies hang under the spawner.
class SpawnInCircleTrails : public Behaviour {
  public:
    std::string prefab; // authored: the resource path of the template copied

    void InstantiateCircle();

  private:
    void OnStart() override;

    int pieceCount = 0;
    int radius = 0;
    Vec3 centerPos{0, 0, 0};
};
