#pragma once
#include "screens/OverlayScreen.h"

// A game stands still when the player presses Escape (or the pad's Start or B) or the window loses
// focus, and goes on exactly where it stood; it can also open the settings, restart, go to the title
// or quit. On the
// game-over screen Escape goes back to the title.
class SettingsScreen;

class PauseScreen : public OverlayScreen {
  public:
    SettingsScreen* Settings = nullptr; // authored: opened from the menu, which it comes back to

  private:
    bool SettingsOpen() const;
    void OnFrame() override;
    void OnGui() override;
};
