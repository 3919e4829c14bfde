/*
 * These helpers place and draw what the screens built on this class have in common. CreateStyles
 * has to run before anything that draws with the three style pointers, and ComputeBands before
 * GuiPosition is read. The styles are shared state: setting a size or colour changes the style
 * itself, so each draw sets its own again. The layout is built anew from the current screen size
 * at each call.
 */
#include "screens/ScreenGui.h"

#include "engine/GameServices.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "screens/ClickSound.h"

#include <algorithm>
#include <optional>

namespace {
// Pointers to the seven members, so that a band number can pick its field: band k is entry k - 1.
constexpr Rect ScreenGui::*Bands[7] = {
    &ScreenGui::GuiPosition1, &ScreenGui::GuiPosition2, &ScreenGui::GuiPosition3, &ScreenGui::GuiPosition4,
    &ScreenGui::GuiPosition5, &ScreenGui::GuiPosition6, &ScreenGui::GuiPosition7};
} // namespace

// k has to be 1 to 7; it is not checked.
const Rect& ScreenGui::GuiPosition(int k) const {
    return this->*Bands[k - 1];
}

ScreenLayout ScreenGui::Layout() const {
    return ScreenLayout(GetWorld().Screen());
}

void ScreenGui::CreateStyles() {
    MyStyleCenter = &FindStyle("MyStyleCenter", TextAlignment::Center);
    MyStyleLeft = &FindStyle("MyStyleLeft", TextAlignment::Left);
    MyStyleRight = &FindStyle("MyStyleRight", TextAlignment::Right);
    int size = Layout().DefaultFontSize();
    for (GuiStyle* style : {MyStyleCenter, MyStyleLeft, MyStyleRight})
        style->fontSize = size;
}

GuiStyle& ScreenGui::FindStyle(const char* name, TextAlignment alignment) {
    if (GuiStyle* style = MySkin ? MySkin->Find(name) : nullptr)
        return *style;
    GetLog().Error(std::string("The skin of \"") + Owner().Name() + "\" has no style " + name);
    return missingStyles.Add({.name = name, .alignment = alignment});
}

void ScreenGui::ComputeBands(const ScreenLayout& layout) {
    for (int k = 1; k <= 7; ++k)
        this->*Bands[k - 1] = layout.Band(k);
    if (ShowTestGUI)
        DrawTestOverlay(layout);
}

void ScreenGui::DrawTestOverlay(const ScreenLayout& layout) {
    // Set again in each pass, since other texts may have left another size in the style.
    MyStyleCenter->fontSize = layout.DefaultFontSize();
    for (int k = 1; k <= 7; ++k)
        GetGui().Label(GuiPosition(k), "GuiPosition" + std::to_string(k), *MyStyleCenter);
}

void ScreenGui::ComputeCornerSquares(const ScreenLayout& layout) {
    ArrowtextureGuiPosition = layout.BottomLeftSquare();
    LeaderboardtextureGuiPosition = layout.BottomRightSquare();
}

GuiStyle& ScreenGui::Styled(GuiStyle& style, int fontSize, Color color) {
    style.fontSize = fontSize;
    style.textColor = color;
    return style;
}

int ScreenGui::FittedFontSize(const std::string& text, int fontSize, float width) const {
    return GetGui().FittedFontSize(text, fontSize, width);
}

void ScreenGui::DrawText(GuiStyle& style, Rect rect, const std::string& text, int fontSize, Color color) {
    GetGui().Label(rect, text, Styled(style, FittedFontSize(text, fontSize, rect.width), color));
}

Rect ScreenGui::TextAreaOver(Rect image, float inset, Rect band, const std::string& text) const {
    // With an image 400 wide and an inset of 0.1 the margin is 40 and the text gets 320.
    float margin = image.width * inset, width = image.width - 2 * margin;
    // Too wide even at the smallest size a text may shrink to: it breaks into lines.
    int smallest = GetGui().SmallestTextSize();
    // A width that cannot be measured counts as 0, so the text is taken to fit and stays in the
    // band.
    if (smallest > 0 && GetGui().TextWidth(text, smallest).value_or(0) > width)
        return {image.x + margin, image.y, width, image.height};
    // The band lifted with the image above a safe area at the bottom.
    return {image.x + margin, band.y - static_cast<float>(Layout().SafeBottom()), width, band.height};
}

void ScreenGui::DrawDesktopControlsLine(const ScreenLayout& layout, Rect prompt, const std::string& text,
                                        Color color) {
    if (GetWorld().GetBackend().TouchFirst())
        return;
    auto half = static_cast<float>(layout.BandHeight() / 2);
    Rect below{prompt.x, prompt.y + prompt.height, prompt.width, half};
    // Its own style: the three of the skin keep the sizes the screen gave them.
    GuiStyle style = *MyStyleCenter;
    style.name = "DesktopControls";
    // Fitted before the strip is drawn, because the strip is measured from this size.
    int size = FittedFontSize(text, layout.FontSize(fontsize::Credits), below.width);
    DrawBacking(below, text, size);
    DrawText(style, below, text, size, color);
}

void ScreenGui::DrawBacking(Rect line, const std::string& text, int fontSize) {
    constexpr Color Dim{0, 0, 0, 0.55f};
    // Made at the first use and then kept, so the passes after it draw the same texture.
    if (!backing)
        backing = std::make_shared<Texture>(Image(1, 1, Dim), "controls backing");
    auto size = static_cast<float>(fontSize);
    // Half a font size is added at each end: a text 300 wide at size 20 gets a strip 320 wide and,
    // by the next line, 30 high. Neither goes beyond the line, and a text that cannot be measured
    // takes the line's whole width.
    float width = std::min(line.width, GetGui().TextWidth(text, fontSize).value_or(line.width) + size);
    float height = std::min(line.height, size * 1.5f);
    GetGui().SetColor(colors::White);
    GetGui().DrawTexture(
        {line.x + (line.width - width) / 2, line.y + (line.height - height) / 2, width, height}, backing);
}

void ScreenGui::DrawImage(Rect rect, const std::shared_ptr<Texture>& texture) {
    if (texture)
        GetGui().DrawTexture(rect, texture);
}

bool ScreenGui::ImageButton(Rect rect, const std::shared_ptr<Texture>& texture) {
    DrawImage(rect, texture);
    // The empty label leaves only the area that takes the press, so a button whose image is left
    // out can still be pressed.
    bool pressed = GetGui().Button(rect, "", *MyStyleCenter);
    if (pressed)
        Click();
    return pressed;
}

void ScreenGui::Click() {
    PlayClick(ClickSound);
}

void ScreenGui::ShowLeaderboard() {
    // Where there are no game services the press does nothing.
    if (auto* services = GetWorld().GameServices())
        services->ShowLeaderboard();
}
