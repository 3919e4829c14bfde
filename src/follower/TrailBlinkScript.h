#pragma once
#include "engine/Behaviour.h"
#include "engine/Rendering.h"

#include <vector>

// Makes three trails flicker together: each frame all three take one colour drawn from a list.
class TrailBlinkScript : public Behaviour {
  public:
    std::vector<Color> ColorArray{colors::Red, colors::Green, colors::Cyan, colors::Magenta, colors::Yellow};
    Renderer* Trail1 = nullptr; // authored
    Renderer* Trail2 = nullptr; // authored
    Renderer* Trail3 = nullptr; // authored

    // With the player's reduced flashing, a drawn colour shows only this often.
    static constexpr double ReducedChangeSeconds = 0.35;

  private:
    void OnStart() override;
    void OnFrame() override;

    bool reduceFlashing = false;
    double lastChange = -ReducedChangeSeconds;
};
