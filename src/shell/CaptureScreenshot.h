#pragma once
#include "platform/Behaviour.h"

// Numbered screenshots on a key press.
class CaptureScreenshot : public Behaviour {
  public:
    // Game-wide: one value per process, zero at start, not reset by scene loads.
    static inline int currentScreen = 0;
};
