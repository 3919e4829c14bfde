#pragma once
#include "engine/Behaviour.h"

// Spins the craft's visible body about its own right axis as the craft flies.
class PlayerMeteoroidScript : public Behaviour {
  public:
    Transform* myTransform = nullptr;

  private:
    void OnCreate() override { myTransform = &GetTransform(); }
    void OnPhysicsStep() override;
};
