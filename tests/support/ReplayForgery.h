#pragma once
// A recorded game's replay altered as a cheat would alter it, each in one way.
#include "app/Replay.h"

#include <string>
#include <vector>

struct ForgedReplay {
    std::string what;
    Replay replay;
};

// One input a frame later, another seed, the score raised, a frame's step altered, the game cut
// short before its end.
std::vector<ForgedReplay> ForgeriesOf(const Replay& game);
