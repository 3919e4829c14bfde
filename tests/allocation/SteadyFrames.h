#pragma once
// Runs the game through frames 1,000 to 2,000 with every allocation counted and expects none, for
// the steady-frame tests headless and in a window.
#include "app/App.h"

#include <string>
#include <vector>

struct SteadyRun {
    BackendFactory window;                // null for headless
    std::vector<std::string> backendArgs; // --headless, or the window's size
    bool thisThreadOnly;                  // count this thread's allocations, or every thread's
};

// An autoplayed game: no allocation in the window of frames, and the game then ends.
void ExpectSteadyGame(const SteadyRun& run);
// The title left alone.
void ExpectSteadyTitle(const SteadyRun& run);
