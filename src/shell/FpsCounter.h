#pragma once
#include "engine/Behaviour.h"

#include <string>

// Frames a second in the top-left corner, counted over each half second of real time, when the
// player turned it on in the settings. Lives on the app object.
class FpsCounter : public Behaviour {
  public:
    FpsCounter() { runsWhilePaused = true; }

    static constexpr double Period = 0.5;

  private:
    void OnFrame() override;
    void OnGui() override;

    double periodBegan = -1;
    int frames = 0;
    // Made once a period, not once a frame.
    std::string text = "-- FPS";
};
