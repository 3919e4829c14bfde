#pragma once
// Immediate-mode GUI: called from OnGui each pass; draws are recorded as calls that a backend
// renders and the trace lists. Rectangles have their origin top-left, y down.
#include "engine/Backend.h"
#include "engine/Color.h"
#include "engine/Image.h"
#include "engine/Math.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class TextAlignment { Left, Center, Right };

struct GuiStyle {
    std::string name;
    int fontSize = 0;
    Color textColor = colors::White; // the normal state's text colour
    TextAlignment alignment = TextAlignment::Center;
    bool buttonBox = true; // buttons of this style draw a box behind their text
    // Texts of this style are ringed in black or white, whichever stands out from their colour, so
    // they read over whatever is behind them.
    bool outlined = false;
};

class GuiSkin {
  public:
    GuiStyle& Add(GuiStyle style);
    // The style by name (null when the skin has none).
    GuiStyle* Find(const std::string& name);

  private:
    std::vector<std::unique_ptr<GuiStyle>> styles;
};

struct GuiCall {
    enum class Op { Label, Button, Texture };
    Op op;
    Rect rect;
    std::string text;
    int fontSize = 0;
    Color textColor;
    TextAlignment alignment = TextAlignment::Center;
    std::string style;
    std::shared_ptr<Texture> texture;
    Color tint; // the global tint at the time of the call
    bool buttonBox = false;
    bool outlined = false;
    // What the text shows as: its colour under the tint.
    Color ShownTextColor() const;
};
const char* OpName(GuiCall::Op op);

class Input;
class TextMetrics;

class Gui {
  public:
    void Label(Rect rect, const std::string& text, const GuiStyle& style);
    // A label whose font size is brought down, where it must be, until the text fits the width.
    void FittedLabel(Rect rect, const std::string& text, GuiStyle style);
    // True on the pass in which a press that began inside the rectangle ends inside it.
    bool Button(Rect rect, const std::string& text, const GuiStyle& style);
    void DrawTexture(Rect rect, std::shared_ptr<Texture> texture);
    void SetColor(Color tint) { color = tint; }
    Color GetColor() const { return color; }
    // The width of the widest line of the text in GUI pixels at the font size, as it will be drawn;
    // nothing when the run has no font to measure with.
    std::optional<float> TextWidth(const std::string& text, int fontSize) const;
    // The font size, at most the one given, at which the text fits the width (the given size when
    // there is no font to measure with).
    int FittedFontSize(const std::string& text, int fontSize, float width) const;

    // The least a tappable thing measures across, in pixels: on a touch screen a finger's 44 points.
    static float FingerSide(ScreenSize screen) { return screen.touch ? 44 * screen.pointScale : 0; }
    // The smallest font size: on a touch screen, the one whose capitals stand 11 points tall (the
    // GUI font's capitals are 0.729 of its size).
    static int LegibleSize(ScreenSize screen) {
        return screen.touch ? static_cast<int>(std::ceil(11 * screen.pointScale / 0.729f)) : 0;
    }
    // Engine: no text is drawn smaller than this; one too wide for its rectangle at this size is
    // broken into lines at its spaces.
    void SetSmallestTextSize(int size) { smallest = size; }
    int SmallestTextSize() const { return smallest; }

    // Engine: the font that texts are measured with (null: none).
    void SetTextMetrics(const TextMetrics* font) { metrics = font; }

    // Engine: the pointer (touch 0, or the mouse) for this frame's passes, in GUI pixels.
    void BeginFrame(const Input& input, int screenHeight);
    void BeginPass() { color = colors::White; }
    const std::vector<GuiCall>& Calls() const { return calls; }

  private:
    // A copy of the text in a string kept from an earlier frame's call, whose buffer it reuses.
    std::string Kept(const std::string& text);
    // A style's size, or the legible one where it is smaller; the text as drawn at it, broken into
    // lines where it must be.
    int Legible(int fontSize) const { return fontSize > smallest ? fontSize : smallest; }
    const std::string& Wrapped(const std::string& text, int fontSize, float width);

    std::vector<GuiCall> calls;
    std::vector<std::string> spareTexts; // the last frame's, in the order its calls took them
    const TextMetrics* metrics = nullptr;
    int smallest = 0;    // none
    std::string wrapped; // the last text broken into lines, its buffer reused
    Color color = colors::White;
    std::optional<Vec2> pressStart; // where the current press began
    std::optional<Vec2> releasedAt; // where a press ended in this frame
};
