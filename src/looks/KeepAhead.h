#pragma once
#include "engine/Behaviour.h"

// Scenery that never runs out: once the target has left the object this far behind in z, the
// object jumps ahead by a fixed span, centred again on the target's x and y.
class KeepAhead : public Behaviour {
  public:
    ObjectRef target;  // authored
    float behind = 60; // authored: how far behind before the jump
    float span = 600;  // authored: how far ahead it jumps

  private:
    void OnFrame() override;
};
