#pragma once

struct Options;
class World;

// Everything the game adds to the engine: its scenes, templates and trace.
void InstallGame(World& world, const Options& options);
