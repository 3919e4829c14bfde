#pragma once
#include "screens/OverlayScreen.h"

// A game stands still when the player presses Escape (or the pad's Start or B) or the window loses
// focus, and goes on exactly where it stood; it can also restart, go to the title or quit. On the
// game-over screen Escape goes back to the title.
class PauseScreen : public OverlayScreen {
  public:
    static constexpr int GameScene = 2;
    static constexpr int TitleScene = 1;

  private:
    void OnFrame() override;
    void OnGui() override;
};
