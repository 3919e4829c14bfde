#pragma once
#include "engine/Behaviour.h"

// On the first game of a new store, during the craft's still start: how to steer, the two kinds of
// steering, what to avoid and how a lost sphere comes back.
class ControlsHint : public Behaviour {
  public:
    bool Showing() const { return firstGame && !done; }

  private:
    void OnStart() override;
    void OnFrame() override;
    void OnGui() override;

    bool firstGame = false;
    bool done = false;
};
