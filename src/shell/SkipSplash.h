#pragma once
#include "engine/Behaviour.h"

// Any key, pad button, click or tap on the splash goes straight on to the title screen.
class SkipSplash : public Behaviour {
  public:
  private:
    void OnFrame() override;
};
