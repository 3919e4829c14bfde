#pragma once
#include "engine/Behaviour.h"
#include "engine/World.h"

// Sets the target frame rate for the rest of the run.
class SetFrameRate : public Behaviour {
  public:
    static constexpr int FramesPerSecond = 60;

  private:
    void OnCreate() override { GetWorld().GetClock().SetTargetFrameRate(FramesPerSecond); }
};
