#pragma once
// The page's own text box, laid over the canvas while the game asks for text: a phone's keyboard
// types into it, and so does a desktop browser's. The game reads its whole text each frame.
#include "engine/Math.h"

#include <optional>
#include <string>

class WebTextField {
  public:
    // area: screen pixels from the top-left; pixelsPerCssPixel turns them into the page's units.
    void Show(Rect area, Vec2 pixelsPerCssPixel, const std::string& text);
    void Hide();
    bool IsShown() const { return shown; }
    // The box's text when it changed since the last call.
    std::optional<std::string> Edited();

  private:
    bool shown = false;
    std::string last;
};
