#pragma once
#include "platform/Behaviour.h"

// Kept for the objects that carry it: its start does nothing, so it changes nothing.
class RandomRotation : public Behaviour {
  private:
    void OnStart() override {}
};
