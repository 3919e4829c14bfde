/*
 * Records the draws of a frame's GUI passes as calls and answers button presses from two stored
 * points. BeginFrame must run before the passes: it empties the call list, saves its strings for
 * reuse and updates where the press began and ended. Label and Button then raise the font size to
 * the smallest allowed, break the text if it must be, and append a call carrying the current tint.
 */
#include "engine/Gui.h"

#include "engine/Input.h"

#include "engine/TextMetrics.h"
#include <algorithm>
#include <cmath>

// Styles are held by pointer so that the returned reference stays good as more are added.
GuiStyle& GuiSkin::Add(GuiStyle style) {
    styles.push_back(std::make_unique<GuiStyle>(std::move(style)));
    return *styles.back();
}

GuiStyle* GuiSkin::Find(const std::string& name) {
    for (auto& style : styles)
        if (style->name == name)
            return style.get();
    return nullptr;
}

const char* OpName(GuiCall::Op op) {
    switch (op) {
    case GuiCall::Op::Label:
        return "label";
    case GuiCall::Op::Button:
        return "button";
    case GuiCall::Op::Texture:
        return "texture";
    }
    return "label";
}

Color GuiCall::ShownTextColor() const {
    return {textColor.r * tint.r, textColor.g * tint.g, textColor.b * tint.b, textColor.a * tint.a};
}

// Returns either the caller's own text or the shared buffer, which the next broken text
// overwrites; callers copy it through Kept at once.
const std::string& Gui::Wrapped(const std::string& text, int fontSize, float width) {
    // Only a text held at the smallest size breaks: elsewhere the screens shrink theirs to fit.
    std::optional<float> full = TextWidth(text, fontSize);
    if (fontSize > smallest || !full || *full <= width || text.find(' ') == std::string::npos)
        return text;
    // Greedy: each line takes words while they fit; a word wider than the line stands alone.
    wrapped.clear();
    size_t lineStart = 0, lastSpace = std::string::npos;
    // Runs one past the last character so that the end of the text closes a word as a space does.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ' ' && text[i] != '\n')
            continue;
        size_t end = i;
        bool tooWide = *TextWidth(text.substr(lineStart, end - lineStart), fontSize) > width;
        // Breaks at the space before the word that overflowed. With room for five equal
        // characters, "aa bb cc" fits up to the space at 5, is too wide at 8, and becomes "aa bb"
        // and "cc". Without an earlier space in the line there is nowhere to break, so the word
        // runs over.
        if (tooWide && lastSpace != std::string::npos && lastSpace > lineStart) {
            wrapped.append(text, lineStart, lastSpace - lineStart).push_back('\n');
            lineStart = lastSpace + 1;
        }
        if (i == text.size() || text[i] == '\n') {
            wrapped.append(text, lineStart, i - lineStart);
            if (i < text.size())
                wrapped.push_back('\n');
            lineStart = i + 1;
            lastSpace = std::string::npos;
        } else {
            lastSpace = i;
        }
    }
    return wrapped;
}

void Gui::Label(Rect rect, const std::string& text, const GuiStyle& style) {
    int size = Legible(style.fontSize);
    calls.push_back({GuiCall::Op::Label, rect, Kept(Wrapped(text, size, rect.width)), size, style.textColor,
                     style.alignment, Kept(style.name), nullptr, color, false, style.outlined});
}

void Gui::FittedLabel(Rect rect, const std::string& text, GuiStyle style) {
    style.fontSize = FittedFontSize(text, style.fontSize, rect.width);
    Label(rect, text, style);
}

bool Gui::Button(Rect rect, const std::string& text, const GuiStyle& style) {
    int size = Legible(style.fontSize);
    calls.push_back({GuiCall::Op::Button, rect, Kept(Wrapped(text, size, rect.width)), size, style.textColor,
                     style.alignment, Kept(style.name), nullptr, color, style.buttonBox, style.outlined});
    // Both points last until the next BeginFrame, so the answer is the same in every pass of the
    // frame.
    return releasedAt && pressStart && rect.Contains(*pressStart) && rect.Contains(*releasedAt);
}

std::optional<float> Gui::TextWidth(const std::string& text, int fontSize) const {
    if (!metrics)
        return std::nullopt;
    return metrics->Width(text, fontSize);
}

int Gui::FittedFontSize(const std::string& text, int fontSize, float width) const {
    // Without a font everything counts as fitting, so the given size is returned before any width
    // is needed.
    auto fits = [&](int size) {
        std::optional<float> measured = TextWidth(text, size);
        return !measured || *measured <= width;
    };
    if (fontSize <= smallest || fits(fontSize))
        return fontSize;
    // Widths grow about in step with the size: start from the proportional guess, then settle.
    float full = *TextWidth(text, fontSize);
    // For example, size 40 measuring 200 wide in a width of 150 starts at 30. The cap of one below
    // the given size holds because that size has just failed.
    int size = std::clamp(static_cast<int>(static_cast<float>(fontSize) * width / full), 1, fontSize - 1);
    // Stops at the smallest size even if the text is still too wide; Label then breaks it into
    // lines.
    while (size > std::max(smallest, 1) && !fits(size))
        --size;
    while (size + 1 < fontSize && fits(size + 1))
        ++size;
    return size;
}

void Gui::DrawTexture(Rect rect, std::shared_ptr<Texture> texture) {
    calls.push_back({GuiCall::Op::Texture,
                     rect,
                     {},
                     0,
                     colors::White,
                     TextAlignment::Center,
                     {},
                     std::move(texture),
                     color});
}

std::string Gui::Kept(const std::string& text) {
    if (spareTexts.empty())
        return text;
    std::string kept = std::move(spareTexts.back());
    spareTexts.pop_back();
    // Assigning into the old string keeps its buffer, so a text that fits its capacity allocates
    // nothing.
    kept.assign(text);
    return kept;
}

void Gui::BeginFrame(const Input& input, int screenHeight) {
    // Last first, so that the next frame's calls take back the buffers they had.
    for (auto call = calls.rbegin(); call != calls.rend(); ++call)
        if (call->op != GuiCall::Op::Texture) {
            // Style goes in before text because calls take the text first, and spares are taken
            // from the back.
            spareTexts.push_back(std::move(call->style));
            spareTexts.push_back(std::move(call->text));
        }
    calls.clear();
    // The press is forgotten only a frame after its release, since Button needs both points
    // together.
    if (releasedAt)
        pressStart.reset();
    releasedAt.reset();
    // A press begun before an overlay took the input must not complete a button beneath it.
    if (input.IsBlocked())
        pressStart.reset();
    if (input.TouchCount() == 0)
        return;
    const Touch& touch = input.GetTouch(0);
    // Input has y going up and the GUI has it going down: on a screen 1080 high, 100 becomes 980.
    Vec2 guiPoint{touch.position.x, static_cast<float>(screenHeight) - touch.position.y};
    if (touch.phase == TouchPhase::Began)
        pressStart = guiPoint;
    if (touch.phase == TouchPhase::Ended)
        releasedAt = guiPoint;
}
