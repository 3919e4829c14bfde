#pragma once
#include "engine/Behaviour.h"

// Holds the scene's choice of steering: keys when true, touches (or the mouse) when false. On the
// desktop the pointer steers beside the keys: a held key comes first.
class KeyboardControlSwitch : public Behaviour {
  public:
    bool KeyboardControl = false;
    bool PointerControlToo = false;
};
