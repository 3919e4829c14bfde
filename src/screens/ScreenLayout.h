#pragma once
// The one layout both screens place everything with: seven full-width bands, two square corner
// buttons, a wide panel in the lowest band and font sizes, all from the current screen size.
//
// Places down the screen come from the height H; sizes come from S = min(W, H). In landscape S
// is H, so every rectangle and font size is the height-only one. In portrait S is the width:
// each text, button and image has the size it would have on a landscape screen as high as this
// one is wide, so it fits across, while the bands still share out the whole height and the
// corner buttons stay in the bottom corners. A wide panel is centred in band 7, and in portrait
// it is kept to the bottom strip between the corner buttons (less a gap on each side), which is
// where the game-over screen takes its taps.
#include "engine/Backend.h"
#include "engine/Gui.h"
#include "engine/Math.h"

#include <algorithm>
#include <cmath>

class Input;

// Divisors of the size S for the font sizes: trunc(S / divisor).
namespace fontsize {
inline constexpr float Glyphs = 3.75f;   // the direction-arrow glyphs
inline constexpr float Title = 7.5f;     // the game title, "+2", "+1", "GAME OVER"
inline constexpr float Large = 11.25f;   // the play button, the scores, "TAP TO PLAY AGAIN"
inline constexpr float Small = 22.5f;    // the mode label, the ad prompt
inline constexpr float Credits = 33.75f; // the version and credits line
} // namespace fontsize

class ScreenLayout {
  public:
    explicit ScreenLayout(ScreenSize screen)
        : W(screen.width), H(screen.height), S(screen.ShorterSide()), fingerSide(Gui::FingerSide(screen)),
          smallestText(Gui::LegibleSize(screen)), safe(screen.safeArea) {}

    // Nothing tappable is smaller across than a finger.
    float MinTapSide() const { return fingerSide; }
    int MinTextSize() const { return smallestText; }
    // A font size from its divisor, never below the smallest legible one.
    int TextSize(float divisor) const { return std::max(FontSize(divisor), MinTextSize()); }
    const ScreenInsets& SafeArea() const { return safe; }
    // The part of a full-width rectangle clear of the safe area's sides.
    Rect WithinSafeSides(Rect band) const {
        return {band.x + safe.left, band.y, band.width - safe.left - safe.right, band.height};
    }

    int Width() const { return W; }
    int Height() const { return H; }
    // What sizes are taken from: H in landscape, W in portrait.
    int Size() const { return S; }
    bool IsPortrait() const { return W < H; }

    int BandHeight() const { return H / 7; }
    // Band 1 (top) to 7, stacked from the top edge; the remainder is left empty at the bottom.
    Rect Band(int k) const;
    int CornerSide() const { return S / 6; }
    Rect BottomLeftSquare() const;
    Rect BottomRightSquare() const;
    // The wide panel sits in the middle of band 7 (in landscape S is H and the centring term 0).
    // A panel grown for two lines stays on the bottom strip's button, which starts H - S / 5 down.
    // Both are kept above the bottom's safe area.
    int PanelTop() const {
        int centred = 6 * BandHeight() + H / 28 + (H / 14 - PanelHeight()) / 2;
        return std::clamp(centred, H - S / 5, H - S / 5 + CornerSide() - PanelHeight()) - SafeBottom();
    }
    int SafeBottom() const { return static_cast<int>(std::ceil(safe.bottom)); }
    // High enough for two lines of the smallest legible text, where a prompt must break.
    int PanelHeight() const {
        return std::max(S / 14, static_cast<int>(std::ceil(2.4f * static_cast<float>(MinTextSize()))));
    }
    // The widest a panel may be: the screen's width, in portrait the room between the corners.
    int PanelWidthLimit() const {
        int sides = static_cast<int>(std::ceil(std::max(safe.left, safe.right)));
        return IsPortrait() ? W - 2 * (CornerSide() + CornerSide() / 8 + sides) : W - 2 * sides;
    }

    int DefaultFontSize() const { return S / 15; }
    int FontSize(float divisor) const { return static_cast<int>(static_cast<float>(S) / divisor); }

    // A touch position (bottom-left origin) above the strip that holds the corner squares.
    bool IsAboveBottomStrip(Vec2 touch) const { return touch.y > StripTop(); }
    // The bottom strip's top, bottom-origin: the corner squares' side above the safe area.
    float StripTop() const { return static_cast<float>(CornerSide()) + safe.bottom; }
    // Exactly one touch, just begun, above the bottom strip.
    bool TouchStartsGame(const Input& input) const;
    static bool KeyStartsGame(const Input& input);

  private:
    int W, H, S;
    float fingerSide;
    int smallestText;
    ScreenInsets safe;
};
