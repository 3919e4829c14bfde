/*
 * Turns SDL controller events into key input. Handle is the entry point: device events open and
 * close pads, buttons go through the player's bindings, and the left stick's horizontal axis
 * presses PadLeft or PadRight directly. The pads share one stick direction, which is remembered so
 * that only changes reach the input.
 */
#include "backends/desktop/Gamepads.h"

#include <SDL2/SDL.h>

#include <cstdio>

namespace {
// Buttons without a case here, such as the stick clicks, become Button::None, which Handle still
// passes to the bindings.
Button PadButton(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return Button::PadA;
    case SDL_CONTROLLER_BUTTON_B:
        return Button::PadB;
    case SDL_CONTROLLER_BUTTON_X:
        return Button::PadX;
    case SDL_CONTROLLER_BUTTON_Y:
        return Button::PadY;
    case SDL_CONTROLLER_BUTTON_BACK:
        return Button::PadBack;
    case SDL_CONTROLLER_BUTTON_START:
        return Button::PadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return Button::PadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return Button::PadRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Button::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Button::PadRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Button::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Button::PadDown;
    default:
        return Button::None;
    }
}
} // namespace

Gamepads::Gamepads() {
    available = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!available)
        std::fprintf(stderr, "kelpira: warning: no gamepad support: %s\n", SDL_GetError());
}

Gamepads::~Gamepads() {
    // Controllers are closed while their subsystem is still running.
    for (auto& [id, controller] : open)
        SDL_GameControllerClose(controller);
    if (available)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Add(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex))
        return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller)
        return;
    // The added event carries a device index, but the removed event carries the instance id, so
    // the map is keyed by the id.
    int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // SDL counts the opens of a device. A second open of the same pad is given back, so that the
    // one close in Remove or the destructor is enough.
    if (open.contains(id))
        SDL_GameControllerClose(controller);
    else
        open[id] = controller;
}

void Gamepads::Remove(int instanceId, Input& input) {
    auto found = open.find(instanceId);
    if (found == open.end())
        return;
    SDL_GameControllerClose(found->second);
    open.erase(found);
    // Nothing stays held by a pad that is gone.
    for (KeyCode key : {KeyCode::PadLeft, KeyCode::PadRight, KeyCode::PadUp, KeyCode::PadDown, KeyCode::PadA,
                        KeyCode::PadB, KeyCode::PadStart})
        input.KeyUp(key);
    // Back to centre, so that the next push past the threshold counts as a change and sends
    // KeyDown.
    stickDirection = 0;
}

// The stick steers whatever the buttons are bound to.
void Gamepads::Stick(int value, Input& input) {
    // 16000 gives 1, -16000 gives -1 and 15999 gives 0.
    int direction = value <= -StickThreshold ? -1 : value >= StickThreshold ? 1 : 0;
    if (direction == stickDirection)
        return;
    // The old side is released first: a jump from -20000 to 20000 lifts PadLeft, then presses
    // PadRight.
    if (stickDirection != 0)
        input.KeyUp(stickDirection < 0 ? KeyCode::PadLeft : KeyCode::PadRight);
    if (direction != 0)
        input.KeyDown(direction < 0 ? KeyCode::PadLeft : KeyCode::PadRight);
    stickDirection = direction;
}

bool Gamepads::Handle(const SDL_Event& event, Input& input, const KeyBindings& bindings) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        Add(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        Remove(event.cdevice.which, input);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
        bindings.Press(input, PadButton(event.cbutton.button), true);
        return true;
    case SDL_CONTROLLERBUTTONUP:
        bindings.Press(input, PadButton(event.cbutton.button), false);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            Stick(event.caxis.value, input);
        return true;
    default:
        return false;
    }
}
