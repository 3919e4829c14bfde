#pragma once
#include "engine/Backend.h"
#include "engine/Image.h"
#include "engine/Math.h"

#include <memory>
#include <string>
#include <vector>

class Gui;

// Pictures of a run side by side on one screen, each with a caption below it: a grid as close to
// square as the count allows, every picture kept at its own shape and centred in its cell.
class ContactSheet {
  public:
    struct Cell {
        Rect picture; // GUI pixels, top-left origin
        Rect caption;
    };

    void Add(Image picture, std::string caption);
    size_t Count() const { return shots.size(); }
    // Draws the sheet over the whole screen, on black.
    void Draw(Gui& gui, ScreenSize screen) const;

    static std::vector<Cell> Layout(size_t count, ScreenSize screen, float pictureAspect);

  private:
    struct Shot {
        std::shared_ptr<Texture> picture;
        std::string caption;
    };
    std::vector<Shot> shots;
    std::shared_ptr<Texture> backdrop =
        std::make_shared<Texture>(Image(1, 1, colors::Black), "sheet backdrop");
};
