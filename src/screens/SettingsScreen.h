#pragma once
#include "engine/Backend.h"
#include "engine/Math.h"
#include "screens/OverlayScreen.h"

#include <memory>

// The title's settings: music and effects volumes, fullscreen, steering direction, reduce
// flashing and smooth edges, all kept in the store. Opened by the gear in the top-right corner or the S key.
class SettingsScreen : public OverlayScreen {
  public:
    std::shared_ptr<Texture> GearTexture; // authored
    Color GearColor = colors::White;      // authored

    // The gear's square, top-right, where the title screen draws nothing.
    static Rect GearRect(ScreenSize screen);

  private:
    void OnFrame() override;
    void OnGui() override;

    void Change(int row, int step);
    std::string RowText(int row);
};
