#pragma once
#include "engine/Behaviour.h"

// In a namespace of their own: the engine's maths has free functions of the same names.
namespace follower {

// Turns its object's forward direction toward the target at `speed`, world up kept up; the
// object does not move.
class RotateTowards : public Behaviour {
  public:
    ObjectRef target; // authored
    float speed = 0;  // authored: radians per second

  private:
    void OnFrame() override;
};

} // namespace follower
