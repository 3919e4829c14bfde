/*
 * Translates SDL key codes to the engine's buttons, by arithmetic for letters, digits and function
 * keys and by a switch for the rest.
 */
#include "backends/desktop/KeyMap.h"

Button ButtonFromSdl(SDL_Keycode key) {
    // SDL's letter codes are consecutive lower-case ASCII, so SDLK_c is 2 past SDLK_a and gives
    // 'C'.
    if (key >= SDLK_a && key <= SDLK_z)
        return buttons::Letter(static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9)
        return buttons::Digit(key - SDLK_0);
    // These codes are consecutive too; the added 1 makes SDLK_F5 give 5.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return buttons::Function(key - SDLK_F1 + 1);
    switch (key) {
    case SDLK_LEFT:
        return Button::Left;
    case SDLK_RIGHT:
        return Button::Right;
    case SDLK_UP:
        return Button::Up;
    case SDLK_DOWN:
        return Button::Down;
    case SDLK_SPACE:
        return Button::Space;
    // Both Enter keys give the same button, so a binding cannot tell them apart.
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Button::Return;
    case SDLK_ESCAPE:
        return Button::Escape;
    case SDLK_BACKSPACE:
        return Button::Backspace;
    case SDLK_TAB:
        return Button::Tab;
    case SDLK_LSHIFT:
        return Button::LeftShift;
    case SDLK_RSHIFT:
        return Button::RightShift;
    case SDLK_LCTRL:
        return Button::LeftCtrl;
    case SDLK_RCTRL:
        return Button::RightCtrl;
    case SDLK_LALT:
        return Button::LeftAlt;
    case SDLK_RALT:
        return Button::RightAlt;
    default:
        return Button::None;
    }
}
