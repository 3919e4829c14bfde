#include "CountingAllocator.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <execinfo.h>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<bool> onlyOneThread{false};
thread_local bool countedThread = false;
std::atomic<int> allocations{0};
constexpr int KeptTraces = 8;
constexpr int TraceDepth = 16;
void* traces[KeptTraces][TraceDepth];
int traceDepths[KeptTraces];

bool Counts() {
    return counting.load(std::memory_order_relaxed) && (countedThread || !onlyOneThread.load());
}

void* Counted(std::size_t size, std::align_val_t alignment = std::align_val_t{alignof(std::max_align_t)}) {
    if (Counts()) {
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

void* CountedOrNull(std::size_t size,
                    std::align_val_t alignment = std::align_val_t{alignof(std::max_align_t)}) noexcept {
    try {
        return Counted(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
} // namespace

namespace counting_allocator {
void Start(bool callingThreadOnly) {
    allocations = 0;
    countedThread = true;
    onlyOneThread = callingThreadOnly;
    counting = true;
}

int Stop() {
    counting = false;
    return allocations.load();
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
} // namespace counting_allocator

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
// The nothrow forms as well (the GL driver's shader compiler uses them), so that every block is
// freed by the allocator that made it.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedOrNull(size);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return CountedOrNull(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return CountedOrNull(size, alignment);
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
