#pragma once
#include "platform/Behaviour.h"

// Holds the scene's choice of steering: keys when true, touches (or the mouse) when false.
class KeyboardControlSwitch : public Behaviour {
  public:
    bool KeyboardControl = false;
};
