#pragma once
#include "engine/Behaviour.h"

// A fast decorative spin about the own x axis.
class RotateMesh : public Behaviour {
  public:
    static constexpr float SpinRate = 500; // degrees per second

  private:
    void OnFrame() override;
};
