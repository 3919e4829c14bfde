#pragma once
#include "engine/Behaviour.h"

class Camera;

// On a camera: clears to a colour that swings from color1 to color2 and back, `duration`
// seconds each way, in step with the game clock.
class AnimateBackgroundColor : public Behaviour {
  public:
    Color color1 = colors::Red;
    Color color2 = colors::Blue;
    float duration = 3; // seconds, more than 0

  private:
    void OnStart() override;
    void OnFrame() override;

    Camera* camera = nullptr;
};
