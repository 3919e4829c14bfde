#pragma once
#include "engine/Behaviour.h"

// A chase camera: sits `distance` behind the target along its heading and `height` above it,
// catching up with its turns and climbs at the damping rates.
class SmoothFollow : public Behaviour {
  public:
    ObjectRef target;          // authored; may be empty
    float distance = 10;       // horizontal distance behind the target
    float height = 5;          // above the target
    float heightDamping = 2;   // per second
    float rotationDamping = 3; // per second

  private:
    void OnAfterFrame() override;
};
