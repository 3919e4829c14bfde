#pragma once
#include "engine/Backend.h"
#include "engine/KeyBindings.h"
#include "engine/Math.h"
#include "screens/OverlayScreen.h"

#include <memory>
#include <optional>
#include <vector>

// The settings, in pages: the game's (steering direction, reduce flashing, vibration), the
// controls (keys and pad buttons of five actions, and their defaults back), the display (window
// mode, resolution, display, vsync, frame cap, frame counter, smooth edges) and the sound (two
// volumes), all kept in the store. On the title opened by the gear in the top-right corner or the
// S key; in a game from the pause menu, which it goes back to.
class SettingsScreen : public OverlayScreen {
  public:
    std::shared_ptr<Texture> GearTexture; // authored
    Color GearColor = colors::White;      // authored
    bool OpensByGear = true;              // authored: the gear and the S key open it

    enum class Page { Index, Game, Controls, Display, Sound };

    // Over another screen that keeps the world paused; closing goes back to it.
    void OpenOver() { OpenAt(Page::Index); }
    Page Shown() const { return page; }
    // The action waiting for the next key or pad button, on the controls page.
    std::optional<Action> Binding() const { return binding; }

    // The gear's square, top-right, where the title screen draws nothing.
    static Rect GearRect(ScreenSize screen);

  private:
    void OnFrame() override;
    void OnGui() override;

    void OpenAt(Page shown);
    void BindPressedButton();
    void GoBack();
    std::vector<int> Rows() const;
    void Choose(int row, int step);
    void Change(int row, int step);
    std::string RowText(int row);
    std::string BottomLine() const;

    Page page = Page::Index;
    std::optional<Action> binding;
};
