#pragma once
#include <cstdint>

// Draw calls the GL renderers have issued in this process, for the benchmark's summary.
namespace draw_calls {
inline uint64_t issued = 0;
} // namespace draw_calls
