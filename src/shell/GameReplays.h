#pragma once
#include "engine/ReplayRules.h"

// The build's simulation: raised with any change that alters a seeded game's result, so that a
// replay is played only by the build that plays it alike. The page's WebAssembly is a build of
// its own (its math library differs), and its replays are played by that same WebAssembly.
inline constexpr int SimulationVersion = 1;

// How the game's games are recorded and played again.
ReplayRules GameReplayRules(bool keyboardControl);
