#pragma once
#include "engine/Buttons.h"

#include <string_view>

// The physical key of a page key event's code ("ArrowLeft", "KeyA", "Enter", ...); Button::None
// for keys that cannot be bound.
Button ButtonFromDomCode(std::string_view code);
