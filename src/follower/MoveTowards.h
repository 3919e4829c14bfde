#pragma once
#include "engine/Behaviour.h"

// In a namespace of their own: the engine's maths has free functions of the same names.
namespace follower {

// Slides its object straight toward the target at `speed`, stopping on it.
class MoveTowards : public Behaviour {
  public:
    ObjectRef target; // authored
    float speed = 0;  // authored: units per second

  private:
    void OnFrame() override;
};

} // namespace follower
