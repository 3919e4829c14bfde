#pragma once
#include "engine/KeyBindings.h"

#include <map>

union SDL_Event;
struct _SDL_GameController;

// Game controllers through SDL's game-controller API, plugged in before the start or during the
// run: the left stick steers, the buttons do what the player's bindings say (by default the d-pad
// steers, A confirms, B backs out, Start pauses).
class Gamepads {
  public:
    Gamepads();
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // True when the event was a controller's.
    bool Handle(const SDL_Event& event, Input& input, const KeyBindings& bindings);
    size_t Count() const { return open.size(); }

    // Stick travel that counts as pressed, of 32767.
    static constexpr int StickThreshold = 16000;

  private:
    void Add(int deviceIndex);
    void Remove(int instanceId, Input& input);
    void Stick(int value, Input& input);

    bool available = false;
    std::map<int, _SDL_GameController*> open; // by joystick instance id
    int stickDirection = 0;
};
