#pragma once
#include <cstdint>
#include <string>

// A key or a pad button as the player's hand finds it, whatever it means to the game: what the
// player binds an action to. Numbered for the store, so the numbers never change.
enum class Button : uint8_t {
    None,
    Left,
    Right,
    Up,
    Down,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    F1,          // to F12, one after another
    A = 28,      // to Z
    Digit0 = 54, // to 9
    PadA = 64,
    PadB,
    PadX,
    PadY,
    PadBack,
    PadStart,
    PadLeftShoulder,
    PadRightShoulder,
    PadLeft,
    PadRight,
    PadUp,
    PadDown,
    Count
};

namespace buttons {
inline constexpr Button Function(int n) {
    return static_cast<Button>(static_cast<int>(Button::F1) + n - 1);
}
inline constexpr Button Letter(char letter) {
    return static_cast<Button>(static_cast<int>(Button::A) + (letter - 'A'));
}
inline constexpr Button Digit(int digit) {
    return static_cast<Button>(static_cast<int>(Button::Digit0) + digit);
}
inline constexpr bool IsPad(Button button) {
    return button >= Button::PadA && button < Button::Count;
}
// A number from the store that names a button, None for one that does not.
Button FromNumber(int number);
// As the screens write it: "LEFT", "J", "F5", "ESC", "PAD A".
std::string Name(Button button);
} // namespace buttons
