/*
 * Collects captioned pictures and lays them out as a grid that fills the screen. Draw takes its
 * rectangles from Layout, which is pure arithmetic on a count, a screen size and one aspect ratio,
 * so cell i belongs to shot i.
 */
#include "shell/ContactSheet.h"

#include "engine/Gui.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float Margin = 0.03f;       // of a cell's height, around the picture and its caption
constexpr float CaptionShare = 0.12f; // of a cell's height
} // namespace

void ContactSheet::Add(Image picture, std::string caption) {
    // The braces are evaluated left to right, so the texture is made with the caption before the
    // caption is moved away.
    shots.push_back({std::make_shared<Texture>(std::move(picture), caption), std::move(caption)});
}

std::vector<ContactSheet::Cell> ContactSheet::Layout(size_t count, ScreenSize screen, float pictureAspect) {
    std::vector<Cell> cells;
    if (count == 0)
        return cells;
    // The rounded-up root gives the columns: 5 pictures make 3 columns and (5 + 2) / 3 = 2 rows,
    // with one cell left empty.
    const size_t columns = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    const size_t rows = (count + columns - 1) / columns;
    const float cellWidth = static_cast<float>(screen.width) / columns;
    const float cellHeight = static_cast<float>(screen.height) / rows;
    const float margin = Margin * cellHeight;
    const float captionHeight = CaptionShare * cellHeight;
    // The three margins lie above the picture, between it and the caption, and below the caption.
    const float roomWidth = cellWidth - 2 * margin, roomHeight = cellHeight - 3 * margin - captionHeight;
    // The tighter side decides, so the picture overflows neither the room's width nor its height.
    const float width = std::min(roomWidth, roomHeight * pictureAspect);
    const float height = width / pictureAspect;
    for (size_t i = 0; i < count; ++i) {
        float left = (i % columns) * cellWidth, top = (i / columns) * cellHeight;
        float pictureTop = top + margin + (roomHeight - height) / 2;
        Rect picture{left + (cellWidth - width) / 2, pictureTop, width, height};
        cells.push_back({picture, {left, pictureTop + height + margin, cellWidth, captionHeight}});
    }
    return cells;
}

void ContactSheet::Draw(Gui& gui, ScreenSize screen) const {
    gui.DrawTexture({0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)}, backdrop);
    if (shots.empty())
        return;
    // The first picture's aspect sizes the cells of all, so the pictures are expected to share one
    // shape.
    const Texture& first = *shots.front().picture;
    auto cells =
        Layout(shots.size(), screen, static_cast<float>(first.Width()) / std::max(first.Height(), 1));
    for (size_t i = 0; i < shots.size(); ++i) {
        gui.DrawTexture(cells[i].picture, shots[i].picture);
        int fontSize = static_cast<int>(cells[i].caption.height * 0.55f);
        gui.Label(cells[i].caption, shots[i].caption,
                  GuiStyle{"sheet caption", fontSize, colors::White, TextAlignment::Center});
    }
}
