#pragma once
#include "engine/Behaviour.h"

// Kept for the objects that carry it: its start does nothing, so it changes nothing.
class RandomRotation : public Behaviour {
  private:
    void OnStart() override {}
};
