/*
 * Opening one of these screens pauses the world, and closing it lifts the pause only if this
 * opening had set it. A derived screen calls the drawing helpers from its own GUI pass, the veil
 * first so that the rest lies over it. Menu both draws the items and settles what was chosen, so
 * ClickedBesideMenu speaks for the current pass only after Menu has run. The selection and the
 * touch flag last from pass to pass, and Open resets both.
 */
#include "screens/OverlayScreen.h"

#include "engine/Input.h"
#include "engine/World.h"
#include "screens/ClickSound.h"

#include <algorithm>

namespace {
constexpr Color VeilColor{0.02f, 0.02f, 0.06f, 0.78f};
constexpr Color ItemColor = colors::White;
constexpr Color SelectedColor{1, 0.92156863f, 0.015686275f, 1};

constexpr float SideMargin = 0.04f; // of the width, either side of a line

GuiStyle Style(const char* name, int size, Color color = colors::White) {
    return {name, std::max(1, size), color, TextAlignment::Center};
}
} // namespace

OverlayScreen::OverlayScreen() : veil(std::make_shared<Texture>(Image(1, 1, VeilColor), "veil")) {
    // Open pauses the world, so the screen has to go on running in a paused one, or it could not
    // take the press that closes it.
    runsWhilePaused = true;
}

void OverlayScreen::Open() {
    open = true;
    selected = 0;
    touchBegunOnMenu = false;
    // Read before the pause is set, since afterwards the clock could not tell who stopped it.
    // Settings opened over the pause menu find the clock paused, keep false here, and leave it
    // paused when they close.
    pausedByOpening = !GetWorld().GetClock().Paused();
    GetWorld().SetPaused(true);
}

void OverlayScreen::Close() {
    open = false;
    if (pausedByOpening)
        GetWorld().SetPaused(false);
}

float OverlayScreen::Width() const {
    return static_cast<float>(GetWorld().Screen().width);
}

float OverlayScreen::Height() const {
    return static_cast<float>(GetWorld().Screen().height);
}

float OverlayScreen::SizeBasis() const {
    return static_cast<float>(GetWorld().Screen().ShorterSide());
}

void OverlayScreen::Veil() {
    GetGui().SetColor(colors::White);
    GetGui().DrawTexture({0, 0, Width(), Height()}, veil);
}

void OverlayScreen::Text(const std::string& text, Rect rect, const char* style, float size, Color color) {
    // The size is cut to a whole number and kept at 1 or more before it is fitted to the width.
    int fitted = GetGui().FittedFontSize(text, std::max(1, static_cast<int>(size)), rect.width);
    GetGui().Label(rect, text, Style(style, fitted, color));
}

void OverlayScreen::Heading(const std::string& text, float top) {
    float margin = Width() * SideMargin;
    Text(text, {margin, top, Width() - 2 * margin, Height() / 7}, "overlay heading", SizeBasis() / 9,
         colors::White);
}

void OverlayScreen::Line(const std::string& text, float top, float sizeDivisor) {
    float margin = Width() * SideMargin;
    Text(text, {margin, top, Width() - 2 * margin, Height() / 14}, "overlay line", SizeBasis() / sizeDivisor,
         colors::White);
}

Rect OverlayScreen::ItemRect(size_t index, size_t count, float top, float bottom) const {
    ScreenSize screen = GetWorld().Screen();
    float h = std::max(Height() / 11, Gui::FingerSide(screen)), step = h * 1.15f;
    // The gap after the last item is not counted. With a height of 1100, items 100 high and a step
    // of 115, seven items from 203.5 end at 993.5 and stay in one column above a bottom of 1001;
    // eight would end at 1108.5 and go into two. The default bottom of 0 keeps one column.
    bool twoColumns = bottom > top && top + static_cast<float>(count) * step - (step - h) > bottom;
    // Across the part of the width clear of a notch.
    float left = screen.safeArea.left, across = Width() - left - screen.safeArea.right;
    if (!twoColumns) {
        float w = std::min(across * 0.8f, Height() * 1.1f);
        return {left + (across - w) / 2, top + static_cast<float>(index) * step, w, h};
    }
    // Rounded up, so the left column takes the odd item: of seven, items 0 to 3 stand left and
    // item 4 heads the right column.
    size_t perColumn = (count + 1) / 2, column = index / perColumn;
    float gap = across * 0.02f, w = std::min(across * 0.44f, Height() * 1.1f), middle = left + across / 2;
    float x = column == 0 ? middle - gap - w : middle + gap;
    return {x, top + static_cast<float>(index % perColumn) * step, w, h};
}

int OverlayScreen::Menu(const std::vector<std::string>& items, float top, float bottom) {
    const Input& input = GetInput();
    int count = static_cast<int>(items.size());
    // Adding the count keeps a step up from the first item positive: (0 - 1 + 5) % 5 is 4, the
    // last. The list must not be empty, because its size is the divisor.
    selected = (selected + input.MenuStep() + count) % count;
    int chosen = input.ConfirmPressed() ? selected : -1;
    for (size_t i = 0; i < items.size(); ++i) {
        Color color = static_cast<int>(i) == selected ? SelectedColor : ItemColor;
        Rect rect = ItemRect(i, items.size(), top, bottom);
        int size = GetGui().FittedFontSize(items[i], static_cast<int>(SizeBasis() / 18), rect.width * 0.9f);
        // Button stands first in the condition so that the item is drawn even while no touch
        // counts. A click on an item replaces a choice made by key in the same pass.
        if (GetGui().Button(rect, items[i], Style("overlay item", size, color)) && touchBegunOnMenu)
            chosen = static_cast<int>(i);
    }
    // Only a touch that went down on the open menu counts when lifted, on an item or beside it: a
    // finger that was on the screen as the menu opened (steering, or the tap that started the
    // game) comes off it without choosing or closing anything.
    for (int i = 0; i < input.TouchCount(); ++i)
        touchBegunOnMenu = touchBegunOnMenu || input.GetTouch(i).phase == TouchPhase::Began;
    bool lifted = input.LiftedTouch().has_value();
    clickedBeside = chosen < 0 && lifted && touchBegunOnMenu;
    // Cleared only after the items and the test for a click beside them have read it.
    if (lifted)
        touchBegunOnMenu = false;
    if (chosen >= 0)
        PlayClick(ClickSound);
    return chosen;
}

int OverlayScreen::SideStep() const {
    const Input& input = GetInput();
    bool left =
        input.GetKeyDown(KeyCode::Left) || input.GetKeyDown(KeyCode::A) || input.GetKeyDown(KeyCode::PadLeft);
    bool right = input.GetKeyDown(KeyCode::Right) || input.GetKeyDown(KeyCode::D) ||
                 input.GetKeyDown(KeyCode::PadRight);
    // Both sides pressed in one frame cancel out: 1 - 1 is 0.
    return static_cast<int>(right) - static_cast<int>(left);
}
