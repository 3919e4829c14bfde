#pragma once
#include "screens/ScreenGui.h"

// The splash scene's card: the game's name, fading in over the first second.
class SplashCard : public ScreenGui {
  public:
    Color TextColor = colors::White; // authored

    static constexpr double FadeInSeconds = 1;

  private:
    void OnStart() override;
    void OnGui() override;

    double shownSince = 0;
};
