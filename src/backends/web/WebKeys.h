#pragma once
#include "engine/Input.h"

#include <string_view>

// The game's key for a page key event's code ("ArrowLeft", "KeyA", "Enter", ...); KeyCode::None
// for keys the game does not read.
KeyCode KeyFromDomCode(std::string_view code);
