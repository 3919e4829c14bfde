#pragma once
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Gui.h"
#include "screens/ScreenLayout.h"

#include <memory>
#include <string>

// What the title screen and the in-game display share: the bands, the corner squares, the three
// text styles of one skin, the test overlay and the corner image buttons.
class ScreenGui : public Behaviour {
  public:
    bool ShowTestGUI = false;                    // authored: the band names under everything else
    std::shared_ptr<GuiSkin> MySkin;             // authored: "MyStyleCenter", "MyStyleLeft", "MyStyleRight"
    std::shared_ptr<Texture> LeaderboardTexture; // authored: the bottom-right button's image
    AudioSource* ClickSound = nullptr;           // authored: sounds as a button or a tap is taken

    GuiStyle* MyStyleCenter = nullptr;
    GuiStyle* MyStyleLeft = nullptr;
    GuiStyle* MyStyleRight = nullptr;
    Rect GuiPosition1, GuiPosition2, GuiPosition3, GuiPosition4, GuiPosition5, GuiPosition6, GuiPosition7;
    Rect ArrowtextureGuiPosition;       // bottom-left corner square
    Rect LeaderboardtextureGuiPosition; // bottom-right corner square

    // Band 1 to 7 as computed in the last pass.
    const Rect& GuiPosition(int k) const;

  protected:
    ScreenLayout Layout() const;

    // Looks the three styles up and gives each the default size of this screen height.
    void CreateStyles();
    // The bands of this pass, then the test overlay when it is asked for.
    void ComputeBands(const ScreenLayout& layout);
    void ComputeCornerSquares(const ScreenLayout& layout);

    // Every text of the screens first sets its style's size and normal text colour.
    static GuiStyle& Styled(GuiStyle& style, int fontSize, Color color);
    // The size itself where the text fits the width; where it does not, the largest smaller size
    // that fits.
    int FittedFontSize(const std::string& text, int fontSize, float width) const;
    // The text at its size, or shrunk until it fits the rectangle's width.
    void DrawText(GuiStyle& style, Rect rect, const std::string& text, int fontSize, Color color);
    // Stretched to fill the rectangle; an image the authoring left out is not drawn.
    // Where a text drawn over an image may go: the band's height, the image's width less the inset
    // (a fraction of its width) at each end.
    // A text that must break into lines takes the image's own height instead of the band's.
    Rect TextAreaOver(Rect image, float inset, Rect band, const std::string& text) const;
    void DrawImage(Rect rect, const std::shared_ptr<Texture>& texture);
    // The texture is the button's look; only the press counts, and it clicks.
    bool ImageButton(Rect rect, const std::shared_ptr<Texture>& texture);
    void Click();
    void ShowLeaderboard();
    // The desktop's line under a prompt that says "TAP": the keys, the mouse and the pad that do
    // the same, in the credits' size, centred in the half band below the rectangle, on a dim strip
    // so that it reads over whatever the screen draws there.
    void DrawDesktopControlsLine(const ScreenLayout& layout, Rect prompt, const std::string& text,
                                 Color color);

  private:
    GuiStyle& FindStyle(const char* name, TextAlignment alignment);
    void DrawBacking(Rect line, const std::string& text, int fontSize);
    void DrawTestOverlay(const ScreenLayout& layout);

    // Stand-ins for styles the skin lacks, so that a faulty skin shows default text, not a crash.
    GuiSkin missingStyles;
    std::shared_ptr<Texture> backing;
};
