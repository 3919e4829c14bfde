/*
 * Turns stored numbers into buttons, and buttons into the names on screen. Both go by the same
 * ranges, which join without a gap from 1 to 75: named keys, F keys, letters, digits, pad buttons.
 * Name asks FromNumber first, so its table lookups stay in bounds.
 */
#include "engine/Buttons.h"

#include <array>

namespace {
// Indexed by the button's own number, so the order must follow the enum. Entry 0 only fills the
// place of None.
constexpr std::array<const char*, 16> NamedKeys{
    "",          "LEFT", "RIGHT",      "UP",          "DOWN",      "SPACE",      "RETURN",   "ESC",
    "BACKSPACE", "TAB",  "LEFT SHIFT", "RIGHT SHIFT", "LEFT CTRL", "RIGHT CTRL", "LEFT ALT", "RIGHT ALT"};
constexpr std::array<const char*, 12> PadButtons{"PAD A",    "PAD B",     "PAD X",  "PAD Y",
                                                 "PAD BACK", "PAD START", "PAD LB", "PAD RB",
                                                 "PAD LEFT", "PAD RIGHT", "PAD UP", "PAD DOWN"};
constexpr int Functions = 12, Letters = 26, Digits = 10;

bool InRange(int number, Button first, int count) {
    return number >= static_cast<int>(first) && number < static_cast<int>(first) + count;
}
} // namespace

Button buttons::FromNumber(int number) {
    bool known = (number > 0 && number < static_cast<int>(NamedKeys.size())) ||
                 InRange(number, Button::F1, Functions) || InRange(number, Button::A, Letters) ||
                 InRange(number, Button::Digit0, Digits) || InRange(number, Button::PadA, PadButtons.size());
    // Checked as an int before the cast: the enum holds one byte, so 284 would wrap to 28 and pass
    // for A.
    return known ? static_cast<Button>(number) : Button::None;
}

std::string buttons::Name(Button button) {
    int number = static_cast<int>(button);
    if (button == Button::None || FromNumber(number) == Button::None)
        return "-";
    if (number < static_cast<int>(NamedKeys.size()))
        return NamedKeys[static_cast<size_t>(number)];
    if (InRange(number, Button::F1, Functions))
        return "F" + std::to_string(number - static_cast<int>(Button::F1) + 1);
    // Button 30 is A (28) plus 2, so "C".
    if (InRange(number, Button::A, Letters))
        return std::string(1, static_cast<char>('A' + number - static_cast<int>(Button::A)));
    if (InRange(number, Button::Digit0, Digits))
        return std::string(1, static_cast<char>('0' + number - static_cast<int>(Button::Digit0)));
    return PadButtons[static_cast<size_t>(number - static_cast<int>(Button::PadA))];
}
