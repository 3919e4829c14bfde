#include "screens/OverlayScreen.h"

#include "platform/Input.h"
#include "platform/World.h"

#include <algorithm>

namespace {
constexpr Color VeilColor{0.02f, 0.02f, 0.06f, 0.78f};
constexpr Color ItemColor = colors::White;
constexpr Color SelectedColor{1, 0.92156863f, 0.015686275f, 1};

GuiStyle Style(const char* name, float size, Color color = colors::White) {
    return {name, std::max(10, static_cast<int>(size)), color, TextAlignment::Center};
}
} // namespace

OverlayScreen::OverlayScreen() : veil(std::make_shared<Texture>(Image(1, 1, VeilColor), "veil")) {
    runsWhilePaused = true;
}

void OverlayScreen::Open() {
    open = true;
    selected = 0;
    GetWorld().SetPaused(true);
}

void OverlayScreen::Close() {
    open = false;
    GetWorld().SetPaused(false);
}

float OverlayScreen::Width() const {
    return static_cast<float>(GetWorld().Screen().width);
}

float OverlayScreen::Height() const {
    return static_cast<float>(GetWorld().Screen().height);
}

void OverlayScreen::Veil() {
    GetGui().SetColor(colors::White);
    GetGui().DrawTexture({0, 0, Width(), Height()}, veil);
}

void OverlayScreen::Heading(const std::string& text, float top) {
    GetGui().Label({0, top, Width(), Height() / 7}, text, Style("overlay heading", Height() / 9));
}

void OverlayScreen::Line(const std::string& text, float top, float sizeDivisor) {
    GetGui().Label({0, top, Width(), Height() / 14}, text, Style("overlay line", Height() / sizeDivisor));
}

Rect OverlayScreen::ItemRect(size_t index, float top) const {
    float h = Height() / 11, w = std::min(Width() * 0.8f, Height() * 1.1f);
    return {(Width() - w) / 2, top + static_cast<float>(index) * h * 1.15f, w, h};
}

int OverlayScreen::Menu(const std::vector<std::string>& items, float top) {
    const Input& input = GetInput();
    int count = static_cast<int>(items.size());
    selected = (selected + input.MenuStep() + count) % count;
    int chosen = input.ConfirmPressed() ? selected : -1;
    for (size_t i = 0; i < items.size(); ++i) {
        Color color = static_cast<int>(i) == selected ? SelectedColor : ItemColor;
        if (GetGui().Button(ItemRect(i, top), items[i], Style("overlay item", Height() / 18, color)))
            chosen = static_cast<int>(i);
    }
    clickedBeside = chosen < 0 && input.LiftedTouch().has_value();
    return chosen;
}

int OverlayScreen::SideStep() const {
    const Input& input = GetInput();
    bool left =
        input.GetKeyDown(KeyCode::Left) || input.GetKeyDown(KeyCode::A) || input.GetKeyDown(KeyCode::PadLeft);
    bool right = input.GetKeyDown(KeyCode::Right) || input.GetKeyDown(KeyCode::D) ||
                 input.GetKeyDown(KeyCode::PadRight);
    return static_cast<int>(right) - static_cast<int>(left);
}
