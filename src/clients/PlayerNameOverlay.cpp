/*
 * Edits a UTF-8 name on a full-screen overlay and hands the outcome to one callback. Ask stores
 * the name and callback and starts the backend's text entry; OnFrame then applies edits and looks
 * for the press that ends it. Close stops text entry, tidies the name and answers with it or with
 * none. OnGui draws from the same rectangles that OnFrame tests touches against.
 */
#include "clients/PlayerNameOverlay.h"

#include "engine/World.h"

#include <algorithm>

namespace {
constexpr Color BackdropColor{0.02f, 0.03f, 0.08f, 0.95f};

bool IsContinuation(unsigned char byte) {
    // UTF-8 bytes after the first of a character have the form 10xxxxxx: in C3 A9, C3 masks to C0
    // and A9 to 80, so only the second is a continuation.
    return (byte & 0xC0) == 0x80;
}

size_t Characters(const std::string& text) {
    // Counts the bytes that start a character, so C3 A9 counts as one.
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

void DropLastCharacter(std::string& text) {
    // Continuation bytes go first, then the byte that leads them: 61 C3 A9 becomes 61. Removing a
    // single byte would leave broken UTF-8.
    while (!text.empty() && IsContinuation(text.back()))
        text.pop_back();
    if (!text.empty())
        text.pop_back();
}

// Surrounding spaces go; so do control characters, which a name never needs.
std::string Tidied(const std::string& text) {
    std::string tidy;
    // Read as unsigned, since bytes of 0x80 and above could otherwise be negative and fail the
    // 0x20 test.
    for (unsigned char c : text)
        if (c >= 0x20 && c != 0x7f)
            tidy += static_cast<char>(c);
    size_t first = tidy.find_first_not_of(' ');
    // " Ann Lee " has its first letter at 1 and its last at 7, so 7 characters are kept. A text of
    // spaces alone gives an empty name.
    return first == std::string::npos ? "" : tidy.substr(first, tidy.find_last_not_of(' ') - first + 1);
}
} // namespace

PlayerNameOverlay::PlayerNameOverlay(World& world)
    : world(world), backdrop(std::make_shared<Texture>(Image(1, 1, BackdropColor), "name backdrop")) {}

void PlayerNameOverlay::Ask(std::string current, std::function<void(std::optional<std::string>)> given) {
    text = std::move(current);
    done = std::move(given);
    shown = true;
    world.GetBackend().BeginTextEntry(FieldRect(), text);
}

void PlayerNameOverlay::Edit(std::string edited) {
    std::string tidy;
    for (unsigned char c : edited)
        if (c >= 0x20 && c != 0x7f && (Characters(tidy) < MaxCharacters || IsContinuation(c)))
            tidy += static_cast<char>(c);
    // Spaces at the ends stay while typing, or "Ann " could never grow into "Ann Lee"; Close trims
    // them.
    text = std::move(tidy);
}

void PlayerNameOverlay::Close(std::optional<std::string> taken) {
    shown = false;
    world.GetBackend().EndTextEntry();
    if (taken)
        taken = Tidied(*taken);
    // A name with nothing left after tidying is answered like "Keep", with none.
    if (taken && taken->empty())
        taken.reset();
    // The callback is moved out and done cleared before the call, so that it may call Ask again
    // without its new callback being wiped.
    auto finished = std::move(done);
    done = nullptr;
    if (finished)
        finished(taken);
}

void PlayerNameOverlay::OnFrame() {
    if (!shown)
        return;
    Input& input = world.GetInput();
    // A field edit replaces the whole text, typed characters are added to that, and Backspace
    // comes last, so it can remove a character typed in the same frame.
    if (input.EditedText())
        Edit(*input.EditedText());
    if (!input.TypedText().empty())
        Edit(text + input.TypedText());
    if (input.GetKeyDown(KeyCode::Backspace))
        DropLastCharacter(text);
    // Touches are bottom-left, the screen's rectangles top-left.
    std::optional<Vec2> tap = input.LiftedTouch();
    if (tap)
        tap->y = static_cast<float>(world.Screen().height) - tap->y;
    bool ok = input.GetKeyDown(KeyCode::Return) || (tap && OkRect().Contains(*tap));
    bool keep = input.GetKeyDown(KeyCode::Escape) || (tap && KeepRect().Contains(*tap));
    // Blocked after this overlay has read its keys and touches, and also in the closing frame, so
    // the Return that takes the name does not act beneath.
    input.Block();
    if (ok)
        Close(text);
    else if (keep)
        Close(std::nullopt);
}

Rect PlayerNameOverlay::FieldRect() const {
    float w = static_cast<float>(world.Screen().width), h = static_cast<float>(world.Screen().height);
    return {w * 0.15f, h * 0.35f, w * 0.7f, h * 0.1f};
}

// Spans 15% to 48% of the width and KeepRect 52% to 85%, so the two never overlap and together
// line up with the field's edges.
Rect PlayerNameOverlay::OkRect() const {
    float w = static_cast<float>(world.Screen().width), h = static_cast<float>(world.Screen().height);
    return {w * 0.15f, h * 0.55f, w * 0.33f, h * 0.12f};
}

Rect PlayerNameOverlay::KeepRect() const {
    float w = static_cast<float>(world.Screen().width), h = static_cast<float>(world.Screen().height);
    return {w * 0.52f, h * 0.55f, w * 0.33f, h * 0.12f};
}

void PlayerNameOverlay::OnGui() {
    if (!shown)
        return;
    float w = static_cast<float>(world.Screen().width), h = static_cast<float>(world.Screen().height);
    // A shorter side of 1080 gives 60, and the hint below gets half, 30; neither falls under 10.
    int size = std::max(10, world.Screen().ShorterSide() / 18);
    Gui& gui = world.GetGui();
    gui.DrawTexture({0, 0, w, h}, backdrop);
    gui.FittedLabel({0, h * 0.15f, w, h * 0.12f}, "Your name on the online board",
                    {"name title", size, colors::White, TextAlignment::Center});
    // The caret shows where typing goes.
    gui.FittedLabel(FieldRect(), text + "_", {"name field", size, colors::Yellow, TextAlignment::Center});
    gui.FittedLabel(OkRect(), "OK", {"name button", size, colors::White, TextAlignment::Center});
    gui.FittedLabel(KeepRect(), "Keep", {"name button", size, colors::White, TextAlignment::Center});
    gui.FittedLabel({0, h * 0.8f, w, h * 0.06f},
                    "Type a name, Return to take it, Escape to keep the one you have",
                    {"name hint", std::max(10, size / 2), colors::White, TextAlignment::Center});
}
