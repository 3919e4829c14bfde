#pragma once
// The one layout both screens place everything with: seven full-width bands, two square corner
// buttons, a wide panel in the lowest band and font sizes, all from the current screen size.
#include "platform/Backend.h"
#include "platform/Math.h"

class Input;

// Divisors of the screen height for the font sizes: trunc(H / divisor).
namespace fontsize {
inline constexpr float Glyphs = 3.75f;   // the direction-arrow glyphs
inline constexpr float Title = 7.5f;     // the game title, "+2", "+1", "GAME OVER"
inline constexpr float Large = 11.25f;   // the play button, the scores, "TAP TO PLAY AGAIN"
inline constexpr float Small = 22.5f;    // the mode label, the ad prompt
inline constexpr float Credits = 33.75f; // the version and credits line
} // namespace fontsize

class ScreenLayout {
  public:
    explicit ScreenLayout(ScreenSize screen) : W(screen.width), H(screen.height) {}

    int Width() const { return W; }
    int Height() const { return H; }

    int BandHeight() const { return H / 7; }
    // Band 1 (top) to 7, stacked from the top edge; the remainder is left empty at the bottom.
    Rect Band(int k) const;
    int CornerSide() const { return H / 6; }
    Rect BottomLeftSquare() const;
    Rect BottomRightSquare() const;
    // The wide panel sits in the middle of band 7; its width and x are each screen's own.
    int PanelTop() const { return 6 * BandHeight() + H / 28; }
    int PanelHeight() const { return H / 14; }

    int DefaultFontSize() const { return H / 15; }
    int FontSize(float divisor) const { return static_cast<int>(static_cast<float>(H) / divisor); }

    // A touch position (bottom-left origin) above the strip that holds the corner squares.
    bool IsAboveBottomStrip(Vec2 touch) const { return touch.y > static_cast<float>(CornerSide()); }
    // Exactly one touch, just begun, above the bottom strip.
    bool TouchStartsGame(const Input& input) const;
    static bool KeyStartsGame(const Input& input);

  private:
    int W, H;
};
