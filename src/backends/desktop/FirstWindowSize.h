#pragma once
#include "engine/Backend.h"

// The size of a first window, with no size given or remembered: 16:9 in 80% of the display's
// usable area, so that a small desktop shows the whole window.
ScreenSize FirstWindowSize(ScreenSize usable);
