#pragma once
#include "engine/GameWide.h"

// The game's game-wide fields, in the order the trace writes them.
const GameWideRegistry& GameWideFields();
