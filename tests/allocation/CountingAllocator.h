#pragma once
// Every operator new of the test binary that links this is counted while counting is on, and where
// the first few came from is kept for the failure message.
#include <string>

namespace counting_allocator {
// From now on, allocations are counted: those of every thread, or of the calling thread only (a
// window's GL driver and sound mixer keep threads of their own, which are not the game's code).
void Start(bool callingThreadOnly);
// Stops counting; the number counted since Start.
int Stop();
// The call stacks of the first allocations counted, one block each.
std::string Where();
} // namespace counting_allocator
