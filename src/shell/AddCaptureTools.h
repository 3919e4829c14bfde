#pragma once
#include "engine/GameObject.h"
#include "engine/Options.h"

// Puts the capture tools that the launch options ask for on a camera object: numbered
// screenshots on the space key (--screenshot-key), and the transparent-background recorder for
// N frames (--record N).
void AddCaptureTools(GameObject& camera, const Options& options);
