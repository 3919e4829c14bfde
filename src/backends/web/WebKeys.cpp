/*
 * Turns the code string of a page key event into a Button, looking first in a table of whole names
 * and then working out letters, digits and function keys from the characters of the code.
 */
#include "backends/web/WebKeys.h"

#include <array>
#include <string>
#include <utility>

Button ButtonFromDomCode(std::string_view code) {
    // Several codes may share a button: both Enter keys give Return, and Numpad4 gives Left as
    // ArrowLeft does.
    static constexpr std::array<std::pair<std::string_view, Button>, 17> codes{{
        {"ArrowLeft", Button::Left},
        {"ArrowRight", Button::Right},
        {"ArrowUp", Button::Up},
        {"ArrowDown", Button::Down},
        {"Space", Button::Space},
        {"Enter", Button::Return},
        {"NumpadEnter", Button::Return},
        {"Escape", Button::Escape},
        {"Backspace", Button::Backspace},
        {"Tab", Button::Tab},
        {"ShiftLeft", Button::LeftShift},
        {"ShiftRight", Button::RightShift},
        {"ControlLeft", Button::LeftCtrl},
        {"ControlRight", Button::RightCtrl},
        {"AltLeft", Button::LeftAlt},
        {"AltRight", Button::RightAlt},
        {"Numpad4", Button::Left},
    }};
    for (const auto& [name, button] : codes)
        if (name == code)
            return button;
    if (code == "Numpad6")
        return Button::Right;
    // The length is tested first, which keeps code[3] in range.
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return buttons::Letter(code[3]);
    // Digit7 gives '7' - '0' = 7, the number and not the character.
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return buttons::Digit(code[5] - '0');
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = std::stoi(std::string(code.substr(1)));
        if (n >= 1 && n <= 12)
            return buttons::Function(n);
    }
    return Button::None;
}
