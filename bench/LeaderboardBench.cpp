// Sign-in and the leaderboard screen over stores of many games: the indexed queries keep both
// flat however many scores are stored.
#include "backends/headless/HeadlessBackend.h"
#include "clients/LocalGameServices.h"
#include "clients/Store.h"
#include "engine/World.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
constexpr const char* Board = "board-of-eighteen1";

// The stores made for the run, removed at its end.
struct MadeStores {
    std::vector<std::filesystem::path> folders;
    ~MadeStores() {
        for (const auto& folder : folders)
            std::filesystem::remove_all(folder);
    }
} made;

// A headless world on a store folder, signed in to the local client.
struct SignedIn {
    HeadlessBackend backend{{640, 360}};
    Log log;
    Store store;
    World world{backend, store, log};
    std::shared_ptr<LocalGameServices> services;

    explicit SignedIn(const std::filesystem::path& folder) {
        world.GetLog().SetEcho(false);
        world.GetStore().Open(folder, world.GetLog());
        services = MakeLocalGameServices(world);
        services->Activate();
        services->SignIn({});
    }
};

// A store holding `games` scores of the local player, made once per size.
std::filesystem::path StoreWithGames(int64_t games) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("kelpira-bench-" + std::to_string(getpid()) + "-" + std::to_string(games));
    if (std::filesystem::exists(folder))
        return folder;
    made.folders.push_back(folder);
    SignedIn player(folder);
    player.services->ReportScore(1, Board, {});
    std::string sql =
        "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i <= " + std::to_string(games) +
        ") INSERT INTO leaderboard_scores SELECT leaderboard, user_id, i % 997, reported_at + i "
        "FROM n, leaderboard_scores WHERE score = 1 AND rowid = 1";
    sqlite3_exec(player.world.GetStore().Database(), sql.c_str(), nullptr, nullptr, nullptr);
    return folder;
}

void SignInAndShowTheLeaderboard(benchmark::State& state) {
    auto folder = StoreWithGames(state.range(0));
    for (auto _ : state) {
        SignedIn player(folder);
        player.services->LoadOwnScore(Board, {});
        player.services->ShowLeaderboard();
        benchmark::DoNotOptimize(player.services->IsLeaderboardShown());
    }
    state.SetLabel(std::to_string(state.range(0)) + " stored games");
}
BENCHMARK(SignInAndShowTheLeaderboard)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
} // namespace
