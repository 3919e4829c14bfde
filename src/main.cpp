#include "app/App.h"
#include "scenes/Game.h"

#ifdef __EMSCRIPTEN__
#include "app/WebApp.h"
#include "clients/online/FetchTransport.h"
#include "clients/online/OnlineGameServices.h"
#include "clients/online/ScoresServiceChoice.h"

namespace {
// The page reaches the service through the proxy that serves it.
std::shared_ptr<GameServicesClient> MakePageClient(World& world, const std::string& url,
                                                   const std::string& environmentName, std::string& error) {
    if (!FetchTransport::IsPageOrigin(url, error))
        return nullptr;
    return MakeOnlineGameServices(world, url, environmentName,
                                  std::make_unique<FetchTransport>(ScoresHttp::RequestTime));
}
} // namespace

int main() {
    return RunInBrowser(InstallGame, [](World& world, const Options& options, bool scoresHere) {
        InstallScoresClient(world, options, MakePageClient, scoresHere ? FetchTransport::PageOrigin() : "");
    });
}
#else
#include "app/SharedModule.h"
#include "backends/desktop/WindowModule.h"
#include "clients/online/OnlineModule.h"
#include "clients/online/ScoresServiceChoice.h"

#include <cstdlib>
#include <new>

namespace {
// The main thread's heap allocations are counted, for the --benchmark summary: one relaxed
// increment each. The GL driver's and the sound mixer's threads are theirs, not the game's.
thread_local bool countedThread = false;

void Count() {
    if (countedThread)
        HeapAllocations().fetch_add(1, std::memory_order_relaxed);
}
} // namespace

void* operator new(std::size_t size) {
    Count();
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
// The nothrow form too, or the standard library's own would hand out blocks that free() must not
// release.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Count();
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
                                                     const std::string& environmentName, std::string& error) {
    auto module = SharedModule::EntryOf<OnlineModule>(OnlineModule::FileName, OnlineModule::EntryName, error);
    return module ? module->make(world, url, environmentName) : nullptr;
}
} // namespace

int main(int argc, char** argv) {
    countedThread = true;
    return RunApp(argc, argv, CreateWindow, InstallGame, [](World& world, const Options& options) {
        InstallScoresClient(world, options, MakeOnlineClient);
    });
}
#endif
