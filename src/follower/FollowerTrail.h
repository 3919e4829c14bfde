#pragma once
#include "engine/Behaviour.h"

// Stretches the texture of a trail over the first minute after the trail is enabled.
class FollowerTrail : public Behaviour {
  public:
    int Counter = 0; // the current horizontal tiling

    static constexpr int LastTiling = 600;
    static constexpr double StepSeconds = 0.1;

  private:
    void OnStart() override;
    Sequence StretchTexture();
};
