#include "platform/App.h"
#include "shell/Game.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/WebApp.h"

int main() {
    return RunInBrowser(InstallGame);
}
#else
#include "platform/desktop/DesktopBackend.h"
#include "platform/online/ScoresServiceChoice.h"

#include <cstdlib>
#include <new>

// Every heap allocation is counted, for the --benchmark summary: one relaxed increment each.
void* operator new(std::size_t size) {
    HeapAllocations().fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
// The nothrow form too, or the standard library's own would hand out blocks that free() must not
// release.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    HeapAllocations().fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

int main(int argc, char** argv) {
    return RunApp(argc, argv, CreateDesktopBackend, [](World& world, const Options& options) {
        InstallGame(world, options);
        InstallScoresClient(world, options);
    });
}
#endif
