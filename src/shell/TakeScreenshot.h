#pragma once
#include "engine/Behaviour.h"

// One screenshot when first enabled: Screenshot.png at four times the screen size.
class TakeScreenshot : public Behaviour {
  public:
    static constexpr const char* File = "Screenshot.png";

  private:
    void OnStart() override;
};
