/*
 * Puts the names of the bound keys and pad buttons into the help lines that the screens draw. For
 * keeps one finished set for the bindings it last saw and has Make build a new one when they
 * differ; Bound builds its text afresh on each call.
 */
#include "screens/KeyLines.h"

#include <optional>

namespace {
// The key the player chose, else the other one.
std::string Key(const KeyBindings& bindings, Action action) {
    const auto& keys = bindings.Of(action).keys;
    return buttons::Name(keys[0] != Button::None ? keys[0] : keys[1]);
}

// "A", "START": the pad's button as the lines say it, after "THE PAD'S".
std::string Pad(const KeyBindings& bindings, Action action) {
    std::string name = buttons::Name(bindings.Of(action).pad);
    // The prefix with its space is four characters long; a name without it is used whole.
    return name.starts_with("PAD ") ? name.substr(4) : name;
}

// Pairs the two actions slot by slot, giving for instance "LEFT/RIGHT, A/D". A slot empty on both
// sides is skipped, while one filled on a single side is still listed as a pair.
std::string SteeringKeys(const KeyBindings& bindings) {
    const auto &left = bindings.Of(Action::SteerLeft).keys, &right = bindings.Of(Action::SteerRight).keys;
    std::string text;
    for (size_t i = 0; i < left.size(); ++i) {
        if (left[i] == Button::None && right[i] == Button::None)
            continue;
        text += (text.empty() ? "" : ", ") + buttons::Name(left[i]) + "/" + buttons::Name(right[i]);
    }
    return text;
}

KeyLines Make(const KeyBindings& b) {
    std::string confirm = Key(b, Action::Confirm), back = Key(b, Action::Back);
    std::string confirmLine =
        "OR " + confirm + ", A CLICK, THE PAD'S " + Pad(b, Action::Confirm) + " \u00b7 ";
    return {.play = confirmLine + "D: DAILY COURSE \u00b7 S: SETTINGS \u00b7 " + back + ": QUIT",
            .gameOver = confirmLine + back + ": TITLE",
            .steering = "STEER: " + SteeringKeys(b) + ", A MOUSE BUTTON HELD ON A SIDE, OR A PAD",
            .pause =
                Key(b, Action::Pause) + ", " + Pad(b, Action::Pause) + " OR A CLICK BESIDE THE MENU RESUMES",
            .quit = back + " AGAIN QUITS",
            .settings = "UP/DOWN CHOOSE, " + Key(b, Action::SteerLeft) + "/" + Key(b, Action::SteerRight) +
                        " OR CLICK CHANGE, " + back + " GOES BACK"};
}
} // namespace

// The reference is to one shared set, so a later call with other bindings changes the text behind
// it. madeFor starts empty and equals no bindings, which makes the first call build the lines.
const KeyLines& KeyLines::For(const KeyBindings& bindings) {
    static std::optional<KeyBindings> madeFor;
    static KeyLines lines;
    if (madeFor != bindings) {
        lines = Make(bindings);
        madeFor = bindings;
    }
    return lines;
}

std::string KeyLines::Bound(const KeyBindings& bindings, Action action) {
    const KeyBindings::Binding& binding = bindings.Of(action);
    std::string text;
    // Unbound slots are passed over, so separators stand only between names.
    for (Button button : {binding.keys[0], binding.keys[1], binding.pad})
        if (button != Button::None)
            text += (text.empty() ? "" : " / ") + buttons::Name(button);
    return text.empty() ? "NONE" : text;
}
