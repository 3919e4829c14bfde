#pragma once
#include "engine/Behaviour.h"

// The splash: 6 s after it starts in the splash scene, the title scene loads.
class LoadStartScene : public Behaviour {
  public:
    static constexpr double SplashSeconds = 6;

  private:
    void OnStart() override { StartSequence(Splash()); }
    Sequence Splash();
};
