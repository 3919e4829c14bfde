// Verification on loopback: a private Redis, the service with --verify-replays and 1, 4 and 16
// kelpira-verify workers. Each step sends a burst of reports carrying one recorded game's
// replay (verifications a second, over the workers), then reports paced at half that rate (the
// time from a report's answer to its count on the board, p50 and p99).
#include "ServiceHarness.h"
#include "app/Replay.h"
#include "clients/online/ScoreProtocol.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {
using Steady = std::chrono::steady_clock;
using namespace std::chrono_literals;
constexpr const char* Board = "CgkI8KelpiraHighSc";
constexpr int WorkerCounts[] = {1, 4, 16};

struct Sent {
    std::string key;
    Steady::time_point at;
};

Sent Send(TestClient& client, const TestPlayer& player, const std::string& replay, int64_t score) {
    std::string key = score_protocol::RandomHex(16);
    nlohmann::json body{{"score", score}, {"seconds", 600}, {"key", key}, {"replay", replay}};
    auto result = client.Report(player, Board, body, std::time(nullptr), score_protocol::RandomHex(16));
    if (!result || result->status != 202)
        throw std::runtime_error("a report was not taken: " +
                                 (result ? result->body : std::string("no answer")));
    return {key, Steady::now()};
}

bool IsCounted(RedisServer& redis, const std::string& key) {
    return redis.Run({"HGET", "verify:report:" + key, "state"}).Text() == "counted";
}

// Looks at each report not yet counted; the seconds from its answer to its count join the list.
void Collect(RedisServer& redis, std::vector<Sent>& outstanding, std::vector<double>& latencies) {
    std::erase_if(outstanding, [&](const Sent& report) {
        if (!IsCounted(redis, report.key))
            return false;
        latencies.push_back(std::chrono::duration<double>(Steady::now() - report.at).count());
        return true;
    });
}

std::vector<double> WaitForAll(RedisServer& redis, std::vector<Sent> outstanding) {
    std::vector<double> latencies;
    while (!outstanding.empty()) {
        Collect(redis, outstanding, latencies);
        std::this_thread::sleep_for(1ms);
    }
    return latencies;
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}
} // namespace

int main() {
    std::string error;
    auto game = Replay::Load(std::string(KELPIRA_TEST_REPLAYS) + "/long-game.rpl", error);
    if (!game) {
        std::fprintf(stderr, "kelpira-verify-bench: %s\n", error.c_str());
        return 1;
    }
    const std::string replay = score_protocol::Base64(game->Encode());
    std::printf("each job: a %.0f s game, %d points, %zu-byte replay\n", game->result.gameTime,
                game->result.score, game->Encode().size());
    std::printf("%-8s %14s %14s %10s %10s\n", "workers", "verified/s", "per worker/s", "p50 ms", "p99 ms");
    for (int workers : WorkerCounts) {
        RedisServer redis("everysec");
        ServiceProcess service(
            redis.Port(), {"--verify-replays", "--player-rate", "1000000", "--address-rate", "10000000"});
        TestClient client(service.Port());
        TestPlayer player = client.SignIn("Bench");
        std::vector<ChildProcess> verifiers;
        for (int i = 0; i < workers; ++i)
            verifiers.emplace_back(std::vector<std::string>{KELPIRA_VERIFY_BINARY, "--redis",
                                                            "127.0.0.1:" + std::to_string(redis.Port()),
                                                            "--name", "bench-" + std::to_string(i)});
        // A first one warms the workers up.
        WaitForAll(redis, {Send(client, player, replay, game->result.score)});

        std::vector<Sent> burst;
        auto begun = Steady::now();
        for (int i = 0; i < 10 * workers; ++i)
            burst.push_back(Send(client, player, replay, game->result.score));
        WaitForAll(redis, burst);
        double rate =
            static_cast<double>(burst.size()) / std::chrono::duration<double>(Steady::now() - begun).count();

        // Half the rate the workers keep up with, each report watched from its answer on.
        std::vector<Sent> outstanding;
        std::vector<double> latencies;
        auto gap = std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(2 / rate));
        for (int i = 0; i < 40; ++i) {
            outstanding.push_back(Send(client, player, replay, game->result.score));
            for (auto next = Steady::now() + gap; Steady::now() < next; std::this_thread::sleep_for(1ms))
                Collect(redis, outstanding, latencies);
        }
        for (double latency : WaitForAll(redis, outstanding))
            latencies.push_back(latency);
        std::printf("%-8d %14.1f %14.1f %10.0f %10.0f\n", workers, rate, rate / workers,
                    1000 * Percentile(latencies, 0.5), 1000 * Percentile(latencies, 0.99));
        std::fflush(stdout);
    }
    return 0;
}
