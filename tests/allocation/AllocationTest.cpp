// No heap allocation in a steady frame: every operator new of this test binary is counted while a
// window of frames runs, and where it came from is kept for the failure message.
#include "platform/App.h"
#include "platform/World.h"
#include "rules/ScoringScript.h"
#include "shell/Game.h"
#include "support/Run.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <execinfo.h>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
constexpr int KeptTraces = 8;
constexpr int TraceDepth = 12;
void* traces[KeptTraces][TraceDepth];
int traceDepths[KeptTraces];

void* Counted(std::size_t size, std::align_val_t alignment = std::align_val_t{alignof(std::max_align_t)}) {
    if (counting.load(std::memory_order_relaxed)) {
        int index = allocations.fetch_add(1);
        if (index < KeptTraces) {
            counting = false; // backtrace may allocate on its first call
            traceDepths[index] = backtrace(traces[index], TraceDepth);
            counting = true;
        }
    }
    auto align = static_cast<std::size_t>(alignment);
    size = (std::max<std::size_t>(size, 1) + align - 1) / align * align;
    if (void* block = std::aligned_alloc(align, size))
        return block;
    throw std::bad_alloc();
}

std::string Where() {
    std::string text;
    counting = false;
    for (int i = 0; i < std::min(allocations.load(), KeptTraces); ++i) {
        text += "allocation " + std::to_string(i + 1) + ":\n";
        char** symbols = backtrace_symbols(traces[i], traceDepths[i]);
        for (int frame = 1; frame < traceDepths[i]; ++frame)
            text += std::string("  ") + symbols[frame] + "\n";
        std::free(symbols);
    }
    return text;
}

struct Window {
    int allocations;
    std::string where;
};

// Runs the app headless through frame `last`, counting allocations from frame `first` on, then on
// to `end` frames.
Window CountFrames(const std::vector<std::string>& arguments, int first, int last, App& app) {
    std::vector<const char*> argv{"kelpira"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    EXPECT_FALSE(app.Start(static_cast<int>(argv.size()), argv.data()).has_value());
    for (int frame = 0; frame < first; ++frame)
        app.Step();
    allocations = 0;
    counting = true;
    for (int frame = first; frame < last; ++frame)
        app.Step();
    counting = false;
    return {allocations.load(), Where()};
}
} // namespace

void* operator new(std::size_t size) {
    return Counted(size);
}
void* operator new[](std::size_t size) {
    return Counted(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return Counted(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return Counted(size, alignment);
}
void operator delete(void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

TEST(SteadyFrames, AnAutoplayedGameAllocatesNothingFromFrame1000To2000) {
    TempFolder folder("allocation-game");
    App app(nullptr, InstallGame);
    Window window = CountFrames({"--headless", "--scene", "2", "--seed", "3", "--autoplay", "--seconds",
                                 "600", "--data-dir", folder.File("data")},
                                1000, 2000, app);
    EXPECT_EQ(window.allocations, 0) << window.where;
    // The game was under way all through the window, and it ends.
    int frames = 2000;
    while (!ScoringScript::GameOver && app.Step())
        ++frames;
    EXPECT_TRUE(ScoringScript::GameOver) << "no game over after " << frames << " frames";
}

TEST(SteadyFrames, AnIdleTitleAllocatesNothingFromFrame1000To2000) {
    TempFolder folder("allocation-title");
    App app(nullptr, InstallGame);
    Window window =
        CountFrames({"--headless", "--scene", "1", "--frames", "2000", "--data-dir", folder.File("data")},
                    1000, 2000, app);
    EXPECT_EQ(window.allocations, 0) << window.where;
}
