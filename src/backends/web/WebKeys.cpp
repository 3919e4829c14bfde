#include "backends/web/WebKeys.h"

#include <array>
#include <utility>

KeyCode KeyFromDomCode(std::string_view code) {
    static constexpr std::array<std::pair<std::string_view, KeyCode>, 19> codes{{
        {"ArrowLeft", KeyCode::Left},
        {"ArrowRight", KeyCode::Right},
        {"ArrowUp", KeyCode::Up},
        {"ArrowDown", KeyCode::Down},
        {"KeyA", KeyCode::A},
        {"KeyD", KeyCode::D},
        {"KeyW", KeyCode::W},
        {"KeyS", KeyCode::S},
        {"Space", KeyCode::Space},
        {"Enter", KeyCode::Return},
        {"NumpadEnter", KeyCode::Return},
        {"Escape", KeyCode::Escape},
        {"Backspace", KeyCode::Backspace},
        {"Tab", KeyCode::Tab},
        {"F11", KeyCode::F11},
        {"AltLeft", KeyCode::LeftAlt},
        {"AltRight", KeyCode::RightAlt},
        {"Numpad4", KeyCode::Left},
        {"Numpad6", KeyCode::Right},
    }};
    for (const auto& [name, key] : codes)
        if (name == code)
            return key;
    return KeyCode::None;
}
