#pragma once
#include "engine/Backend.h"
#include "engine/Math.h"
#include "screens/OverlayScreen.h"

#include <memory>

// The settings: music and effects volumes, fullscreen, steering direction, reduce flashing and
// smooth edges, all kept in the store. On the title opened by the gear in the top-right corner or
// the S key; in a game from the pause menu, which it goes back to.
class SettingsScreen : public OverlayScreen {
  public:
    std::shared_ptr<Texture> GearTexture; // authored
    Color GearColor = colors::White;      // authored
    bool OpensByGear = true;              // authored: the gear and the S key open it

    // Over another screen that keeps the world paused; closing goes back to it.
    void OpenOver() { Open(); }

    // The gear's square, top-right, where the title screen draws nothing.
    static Rect GearRect(ScreenSize screen);

  private:
    void OnFrame() override;
    void OnGui() override;

    void Change(int row, int step);
    std::string RowText(int row);
};
