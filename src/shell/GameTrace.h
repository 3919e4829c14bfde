#pragma once

struct TraceHooks;

// What the trace lists of the game: every game-wide field by name, and the gates with their parts.
TraceHooks GameTraceHooks();
