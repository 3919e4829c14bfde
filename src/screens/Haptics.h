#pragma once
#include "engine/Behaviour.h"

class ScoringScript;

// A short buzz where the device has one: when a life is lost, and at a level-up. The settings can
// turn it off.
class Haptics : public Behaviour {
  public:
    const ScoringScript* Rules = nullptr; // authored: its colour set steps up at each level-up

    static constexpr int LifeLostMilliseconds = 120;
    static constexpr int LevelUpMilliseconds = 50;

  private:
    void OnFrame() override;
    void Buzz(int milliseconds);

    int lives = 0;
    int colorSet = 0;
};
