#pragma once
#include "engine/Behaviour.h"

#include <string>

// Surrounds its position with two rings of ten template copies, radius 75 and 150, each copy
// pushed forward or back by a random whole number of units; the copies hang under the spawner.
class SpawnInCircleMeteoroids : public Behaviour {
  public:
    std::string prefab; // authored: the resource path of the template copied

    void InstantiateCircle();
    void InstantiateCircle2();

  private:
    void OnStart() override;
    float CopyZ();

    int pieceCount = 0;
    int radius = 0;
    Vec3 centerPos{0, 0, 0};
};
