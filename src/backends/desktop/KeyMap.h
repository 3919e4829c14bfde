#pragma once
#include "engine/Input.h"

#include <SDL2/SDL_keycode.h>

// The game's key for an SDL key; KeyCode::None for keys the game does not know.
KeyCode KeyFromSdl(SDL_Keycode key);
