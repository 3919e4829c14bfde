/*
 * Draws the title screen and turns its presses into a scene load or a changed setting. OnStart
 * reads the stored controls setting and visual mode and applies both; the toggle and the selector
 * later read the store again, write the new value and update the textures, colours and label that
 * the next pass draws. Within a pass, OnGui first draws and notes whether play or the daily course
 * was chosen, and starts a game only at the end. That order matters, because the touch test there
 * needs the daily button's rectangle from the same pass.
 */
#include "screens/GUI_Start.h"
#include "vocabulary/Scenes.h"
#include "vocabulary/VisualMode.h"

#include "clients/Store.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "looks/SelectMaterial_Start.h"
#include "screens/KeyLines.h"
#include "screens/SettingsScreen.h"
#include "screens/VersionNumberScript.h"
#include "vocabulary/DailyCourse.h"
#include "vocabulary/StoredKeys.h"

#include <algorithm>
#include <array>

namespace {
// What ApplyMode copies to the screen for one visual mode. The image number counts from 1 and
// picks both the selector's texture and the daily course button's.
struct ModeLook {
    const char* label;
    Color textAndIcons;
    Color background;
    int selectorImage; // 1 to 3
    Color labelColor;  // the label sits on the selector image
};

// A row's index is the mode number kept in the store, so moving a row would change what players'
// saved choices mean. A row added here also needs IsVisualMode to accept its number.
constexpr std::array<ModeLook, 4> Modes{{
    {"NORMAL MODE", colors::White, colors::Red, 1, colors::White},
    {"WIREFRAME MODE 1", colors::White, colors::Red, 1, colors::White},
    {"WIREFRAME MODE 2", colors::Red, colors::Black, 2, colors::Black},
    {"WIREFRAME MODE 3", colors::Green, colors::Black, 3, colors::Black},
}};
} // namespace

void GUI_Start::OnStart() {
    CreateStyles();
    InvertedControls = GetStore().GetInt(stored::InvertedControls);
    ShowInvertedControls(InvertedControls);
    SelectedMode = GetStore().GetInt(stored::SelectedMode);
    ApplyMode(SelectedMode);
}

void GUI_Start::OnGui() {
    ScreenLayout layout = Layout();
    ComputeBands(layout);
    DrawVersionAndCredits(layout);
    // In band 2, leaving the showcase and its ring room between the title and the play prompt.
    DrawText(*MyStyleCenter, GuiPosition2, "KELPIRA", layout.FontSize(fontsize::Title), TextAndIconColor);

    const std::string playText = "TAP TO PLAY";
    int playSize = FittedFontSize(playText, layout.FontSize(fontsize::Large), GuiPosition5.width);
    // The press is only remembered here; the rest of the screen is still drawn, and the daily
    // course gets its say first.
    bool play = GetGui().Button(layout.WithinSafeSides(GuiPosition5), playText,
                                Styled(*MyStyleCenter, playSize, TextAndIconColor));
    DrawDesktopControlsLine(layout, GuiPosition5, KeyLines::For(GetWorld().GetBackend().Bindings()).play,
                            TextAndIconColor);

    DrawModeSelector(layout);
    // The button stands before the key in this test because || stops at the first true: the other
    // way round, the button would not be drawn in the pass where D goes down.
    bool daily = DrawDailyCourseButton(layout) || GetInput().GetKeyDown(KeyCode::D);

    GetGui().SetColor(TextAndIconColor);
    ComputeCornerSquares(layout);
    if (ImageButton(ArrowtextureGuiPosition, InvertedControlsTexture))
        ToggleInvertedControls();
    if (ImageButton(LeaderboardtextureGuiPosition, LeaderboardTexture))
        ShowLeaderboard();

    // The daily course goes first, so it wins if both are chosen in one pass. A touch that merely
    // begins on its button must not count as a touch anywhere on the screen, or the endless game
    // would start before the button could report its press.
    if (daily) {
        Click();
        StartCourse(game::OfferedDailyCourseDay.value_or(UtcDate::Today()));
    } else if (play || (layout.TouchStartsGame(GetInput()) && !TouchBeganOnDailyCourse()) ||
               ScreenLayout::KeyStartsGame(GetInput())) {
        Click();
        StartCourse(std::nullopt);
    }
}

// The day is set before the load. The endless game stores an empty day, which clears one left by
// an earlier daily course.
void GUI_Start::StartCourse(std::optional<UtcDate> day) {
    game::DailyCourseDay = day;
    GetWorld().LoadScene(scene::Game);
}

// A pill as the mode selector's, in band 2, at least a finger high where the player taps.
bool GUI_Start::DrawDailyCourseButton(const ScreenLayout& layout) {
    float width = static_cast<float>(std::min(layout.Size() / 2, layout.PanelWidthLimit()));
    // The height may exceed the band's, in which case the button sticks out equally above and
    // below. In a band at y 200 that is 150 high, a button 60 high starts at 200 + 45 = 245.
    float height = std::max(static_cast<float>(layout.PanelHeight()), layout.MinTapSide());
    DailyCourseGuiPosition = {(static_cast<float>(layout.Width()) - width) / 2,
                              GuiPosition2.y + (GuiPosition2.height - height) / 2, width, height};
    DrawImage(DailyCourseGuiPosition, DailyCourseButtonTexture);
    Color labelColor = SelectedMode == 2 || SelectedMode == 3 ? colors::Black : TextAndIconColor;
    int size = FittedFontSize(DailyCourseText, layout.TextSize(fontsize::Small), width * 0.8f);
    return GetGui().Button(DailyCourseGuiPosition, DailyCourseText, Styled(*MyStyleCenter, size, labelColor));
}

// Looks at the first touch only, against the rectangle DrawDailyCourseButton last set. On a screen
// 1000 high, a touch at y 700 is at y 300 for the GUI.
bool GUI_Start::TouchBeganOnDailyCourse() const {
    const Input& input = GetInput();
    if (input.TouchCount() == 0)
        return false;
    // Touches count from the bottom, the GUI from the top.
    Vec2 at = input.GetTouch(0).position;
    return DailyCourseGuiPosition.Contains({at.x, static_cast<float>(GetWorld().Screen().height) - at.y});
}

void GUI_Start::DrawVersionAndCredits(const ScreenLayout& layout) {
    auto* version = Owner().Get<VersionNumberScript>();
    versionAndCredits.assign(version ? version->CurrentVersionNumber : std::string());
    versionAndCredits += CreditsText;
    // Once true, this stays true while the screen lives, and the store is not asked again, so the
    // line remains after the pass that got the news.
    sayingVisitOnly = sayingVisitOnly || GetStore().TakeNewsOfLastingForTheVisitOnly();
    if (sayingVisitOnly)
        versionAndCredits += std::string("\n") + VisitOnlyLine;
    // A text that would reach the gear in the top-right corner keeps clear of it, and as far from
    // the left edge.
    int size = layout.FontSize(fontsize::Credits);
    float gearRoom = SettingsScreen::GearRect(GetWorld().Screen()).width * 1.2f;
    Rect line = GuiPosition1;
    if (GetGui().TextWidth(versionAndCredits, std::max(size, layout.MinTextSize())).value_or(0) >
        line.width - 2 * gearRoom)
        line = {gearRoom, line.y, line.width - 2 * gearRoom, line.height};
    DrawText(*MyStyleCenter, line, versionAndCredits, size, TextAndIconColor);
}

// The picture and the area that takes the press are separate rectangles: the image is drawn with
// its label, and a button without text lies over the strip.
void GUI_Start::DrawModeSelector(const ScreenLayout& layout) {
    int W = layout.Width(), H = layout.Height(), S = layout.Size();
    int imageWidth = std::min(S / 2, layout.PanelWidthLimit());
    SelectModeButtonTextureGuiPosition = {
        static_cast<float>((W - imageWidth) / 2), static_cast<float>(layout.PanelTop()),
        static_cast<float>(imageWidth), static_cast<float>(layout.PanelHeight())};
    // The button spans the bottom strip between the corner squares, a little above it too.
    Rect left = layout.BottomLeftSquare(), right = layout.BottomRightSquare();
    float buttonLeft = left.x + left.width;
    SelectModeButtoneGuiPosition = {buttonLeft, static_cast<float>(H - S / 5 - layout.SafeBottom()),
                                    right.x - buttonLeft, static_cast<float>(layout.CornerSide())};
    DrawImage(SelectModeButtonTextureGuiPosition, SelectModeButtonTexture);
    // The label lands on the image: dark on the bright images of modes 2 and 3.
    Color labelColor = SelectedMode == 2 || SelectedMode == 3 ? colors::Black : TextAndIconColor;
    int size = layout.FontSize(fontsize::Small);
    DrawText(*MyStyleCenter,
             TextAreaOver(SelectModeButtonTextureGuiPosition, SelectModeTextInset, GuiPosition7,
                          SelectedModeString),
             SelectedModeString, size, labelColor);
    // The mode changes after the image and label are drawn, so their new look appears from the
    // next pass on.
    if (GetGui().Button(SelectModeButtoneGuiPosition, "", *MyStyleCenter)) {
        Click();
        CycleMode();
    }
}

// A setting other than 0 or 1 leaves the texture as it was.
void GUI_Start::ShowInvertedControls(int setting) {
    if (setting == 0)
        InvertedControlsTexture = InvertedControls0Texture;
    if (setting == 1)
        InvertedControlsTexture = InvertedControls1Texture;
}

void GUI_Start::ApplyMode(int mode) {
    if (!IsVisualMode(mode))
        return;
    const ModeLook& look = Modes[static_cast<size_t>(mode)];
    SelectedModeString = look.label;
    TextAndIconColor = look.textAndIcons;
    if (Camera)
        Camera->backgroundColor = look.background;
    const std::shared_ptr<Texture>* images[] = {&SelectModeButtonTexture1, &SelectModeButtonTexture2,
                                                &SelectModeButtonTexture3};
    // Image numbers start at 1 and the array at 0: mode 2 has image 2 and takes images[1]. Modes 0
    // and 1 share the first image.
    SelectModeButtonTexture = *images[look.selectorImage - 1];
    const std::shared_ptr<Texture>* daily[] = {&DailyCourseButtonTexture1, &DailyCourseButtonTexture2,
                                               &DailyCourseButtonTexture3};
    DailyCourseButtonTexture = *daily[look.selectorImage - 1];
}

// Steps on from the stored mode and wraps at the end: 3 becomes (3 + 1) % 4 = 0. The new mode is
// stored before the showcase's material is selected again.
void GUI_Start::CycleMode() {
    SelectedMode = GetStore().GetInt(stored::SelectedMode);
    if (IsVisualMode(SelectedMode)) {
        int next = (SelectedMode + 1) % static_cast<int>(Modes.size());
        ApplyMode(next);
        GetStore().SetInt(stored::SelectedMode, next);
        SelectedMode = next;
    }
    ReapplyShowcaseMaterial();
}

void GUI_Start::ToggleInvertedControls() {
    InvertedControls = GetStore().GetInt(stored::InvertedControls);
    // 1 - value swaps 0 and 1 only; a stored 3 would become -2, so other values are left alone.
    if (InvertedControls != 0 && InvertedControls != 1)
        return;
    int toggled = 1 - InvertedControls;
    GetStore().SetInt(stored::InvertedControls, toggled);
    ShowInvertedControls(toggled);
}

// Does nothing where no showcase object is set or it carries no SelectMaterial_Start.
void GUI_Start::ReapplyShowcaseMaterial() {
    if (auto* showcase = MeteoriteStart ? MeteoriteStart->Get<SelectMaterial_Start>() : nullptr)
        showcase->SelectMaterial_StartFunction();
}
