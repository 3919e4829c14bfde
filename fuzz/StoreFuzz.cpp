// The store and the local leaderboard opened on arbitrary bytes: every reading and writing path
// runs, and the file is either used or left as it was.
#include "backends/headless/HeadlessBackend.h"
#include "clients/LocalGameServices.h"
#include "clients/Store.h"
#include "engine/World.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
std::filesystem::path Folder() {
    static const std::filesystem::path folder =
        std::filesystem::path("/dev/shm").append("kelpira-store-fuzz-" + std::to_string(getpid()));
    return folder;
}

std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    const std::filesystem::path file = Folder() / Store::FileName;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary) << bytes;

    HeadlessBackend backend({640, 360});
    Log log;
    Store store;
    World world(backend, store, log);
    store.PollEachFrame(world);
    world.GetLog().SetEcho(false);
    bool opened = world.GetStore().Open(Folder(), world.GetLog());
    int best = world.GetStore().GetInt("BestScore");
    world.GetStore().SetInt("BestScore", best == INT32_MAX ? best : best + 1);
    world.GetStore().GetInt("SelectedMode");
    auto services = MakeLocalGameServices(world, [] { return int64_t{1798020000}; });
    world.SetGameServices(services);
    services->Activate();
    services->SignIn({});
    world.RunFrames(1);
    services->ReportScore(42, "board-of-eighteen1", {});
    services->LoadOwnScore("board-of-eighteen1", {});
    services->ShowLeaderboard();
    world.RunFrames(2);
    // A store that could not be opened is never written to.
    if (!opened && Contents(file) != bytes)
        __builtin_trap();
    return 0;
}
