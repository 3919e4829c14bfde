#pragma once
#include "engine/Buttons.h"

#include <SDL2/SDL_keycode.h>

// The physical key of an SDL key; Button::None for keys that cannot be bound.
Button ButtonFromSdl(SDL_Keycode key);
