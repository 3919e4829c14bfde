#include "platform/App.h"
#include "shell/Game.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/WebApp.h"

int main() {
    return RunInBrowser(InstallGame);
}
#else
#include "platform/SharedModule.h"
#include "platform/desktop/WindowModule.h"
#include "platform/online/OnlineModule.h"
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

namespace {
std::unique_ptr<Backend> CreateWindow(const Options& options, std::string& error) {
    auto module = SharedModule::EntryOf<WindowModule>(WindowModule::FileName, WindowModule::EntryName, error);
    return module ? module->create(options, error) : nullptr;
}

std::shared_ptr<GameServicesClient> MakeOnlineClient(World& world, const std::string& url,
                                                     const std::string& playerName, std::string& error) {
    auto module = SharedModule::EntryOf<OnlineModule>(OnlineModule::FileName, OnlineModule::EntryName, error);
    return module ? module->make(world, url, playerName) : nullptr;
}
} // namespace

int main(int argc, char** argv) {
    return RunApp(argc, argv, CreateWindow, [](World& world, const Options& options) {
        InstallGame(world, options);
        InstallScoresClient(world, options, MakeOnlineClient);
    });
}
#endif
