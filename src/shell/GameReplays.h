#pragma once
#include "engine/ReplayRules.h"

#include <string>

// The build's simulation: raised with any change that alters a seeded game's result, so that a
// replay is played only by the build that plays it alike. The page's WebAssembly is a build of
// its own (its math library differs), and its replays are played by that same WebAssembly.
inline constexpr int SimulationVersion = 1;

// The builds a replay names: "native-1", "web-1".
inline constexpr const char* NativePlatform = "native";
inline constexpr const char* PagePlatform = "web";
std::string ReplayBuild(const std::string& platform);

// How the game's games are recorded and played again.
ReplayRules GameReplayRules(bool keyboardControl);
