// Load test of the score service on loopback: a private Redis, the service, and 1, 16 and 64
// clients, each on its own kept-alive connection, sending signed score reports, then reading
// boards (the top ten and the player's own entry in turn) for a bounded time per step.
// Prints requests per second and p50/p99 latency per step.
#include "ServiceHarness.h"
#include "platform/online/ScoreProtocol.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <signal.h>

namespace {
using Clock = std::chrono::steady_clock;
constexpr const char* Board = "CgkI8KelpiraHighSc";

struct Figures {
    std::vector<double> latencies; // microseconds
    int failures = 0;
};

// One client's share of a step: requests back to back until the step's time is up.
Figures Drive(int port, const TestPlayer& player, bool reports, int64_t now, Clock::time_point end) {
    TestClient client(port);
    Figures figures;
    for (int64_t i = 1; Clock::now() < end; ++i) {
        auto start = Clock::now();
        int status = 0;
        if (reports) {
            auto result = client.Report(player, Board, i % 5000, 3600, score_protocol::RandomHex(16), now);
            status = result ? result->status : 0;
        } else {
            std::string path =
                std::string("/v1/boards/") + Board + (i % 2 ? "?top=10" : "/players/" + player.id);
            auto result = client.http.Get(path.c_str());
            status = result ? result->status : 0;
        }
        auto took = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (status == 200)
            figures.latencies.push_back(took);

        else
            ++figures.failures;
    }
    return figures;
}

double Percentile(std::vector<double>& sorted, double share) {
    if (sorted.empty())
        return 0;
    size_t at = std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())));
    return sorted[at];
}

void Step(InProcessService& service, const std::vector<TestPlayer>& players, int clients, bool reports,
          double seconds) {
    auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<Figures> shares(clients);
    std::vector<std::thread> threads;
    auto begin = Clock::now();
    for (int c = 0; c < clients; ++c)
        threads.emplace_back(
            [&, c] { shares[c] = Drive(service.Port(), players[c], reports, service.clock, end); });
    for (std::thread& thread : threads)
        thread.join();
    double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    Figures all;
    for (Figures& share : shares) {
        all.latencies.insert(all.latencies.end(), share.latencies.begin(), share.latencies.end());
        all.failures += share.failures;
    }
    std::sort(all.latencies.begin(), all.latencies.end());
    std::printf("%-8s %3d clients  %8.0f requests/s  p50 %7.2f ms  p99 %7.2f ms  (%zu ok, %d failed)\n",
                reports ? "reports" : "reads", clients, static_cast<double>(all.latencies.size()) / elapsed,
                Percentile(all.latencies, 0.50) / 1000, Percentile(all.latencies, 0.99) / 1000,
                all.latencies.size(), all.failures);
}
} // namespace

int main(int argc, char** argv) {
    std::string fsync = "everysec";
    double seconds = 3;
    std::filesystem::path folder;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--fsync"))
            fsync = argv[i + 1];
        else if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--redis-dir"))
            folder = argv[i + 1];
    }
    if (seconds <= 0 || seconds > 60 || (fsync != "always" && fsync != "everysec")) {
        std::fprintf(stderr, "usage: kelpira-scores-bench [--fsync always|everysec] [--seconds 0..60] "
                             "[--redis-dir DIR]\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    RedisServer redis(fsync, folder);
    InProcessService service(redis.Port(), GuardSettings{300, 1'000'000'000, 1'000'000'000});
    TestClient setup(service.Port());
    std::vector<TestPlayer> players;
    for (int i = 0; i < 64; ++i)
        players.push_back(setup.SignIn("Bench " + std::to_string(i)));
    std::printf("kelpira-scores on loopback, Redis appendfsync %s, %.1f s a step\n", fsync.c_str(), seconds);
    for (bool reports : {true, false})
        for (int clients : {1, 16, 64})
            Step(service, players, clients, reports, seconds);
    return 0;
}
