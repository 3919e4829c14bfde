#pragma once

struct TraceHooks;
class World;

// What the trace lists of the game: every game-wide field by name (and the current colour set),
// and the gates with their parts.
TraceHooks GameTraceHooks(const World& world);
