// Load test of the score service on loopback: a private Redis, the service, and 1, 16, 64 and
// 256 clients sending signed score reports, then reading boards (the top ten and the player's own
// entry in turn), for a bounded time per step. Each is measured twice and named so: every client
// on its own kept-alive connection, and every request on a fresh connection. Beside them, Redis
// alone running the report script by EVALSHA from as many connections: the ceiling the service's
// reports are measured against. Prints requests per second and p50/p99 latency per step.
#include "ServiceHarness.h"
#include "clients/online/ScoreProtocol.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <signal.h>

namespace {
using Clock = std::chrono::steady_clock;
constexpr const char* Board = "CgkI8KelpiraHighSc";
constexpr int ClientCounts[] = {1, 16, 64, 256};

enum class Load { Reports, Reads, ScriptAlone };

struct Figures {
    std::vector<double> latencies; // microseconds
    int failures = 0;
};

struct Step {
    Load load;
    bool keepAlive;
    int clients;
    double seconds;
};

const char* NameOf(const Step& step) {
    switch (step.load) {
    case Load::Reports:
        return step.keepAlive ? "reports, kept-alive" : "reports, fresh connections";
    case Load::Reads:
        return step.keepAlive ? "reads, kept-alive" : "reads, fresh connections";
    case Load::ScriptAlone:
        return "report script alone (EVALSHA)";
    }
    return "";
}

template <class Request> Figures Repeat(Clock::time_point end, Request request) {
    Figures figures;
    for (int64_t i = 1; Clock::now() < end; ++i) {
        auto start = Clock::now();
        bool ok = request(i);
        auto took = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (ok)
            figures.latencies.push_back(took);
        else
            ++figures.failures;
    }
    return figures;
}

// One client's share of a step: requests back to back until the step's time is up.
Figures Drive(const Step& step, int servicePort, int redisPort, const TestPlayer& player, int64_t now,
              Clock::time_point end) {
    if (step.load == Load::ScriptAlone) {
        RedisNode redis("127.0.0.1", redisPort, std::chrono::seconds(2));
        return Repeat(end, [&](int64_t i) {
            ReportChecks checks{score_protocol::RandomHex(16), 601, 1'000'000'000, "127.0.0.1",
                                1'000'000'000};
            RedisCommand call = ScoreBoards::ReportCall(BoardDefinition{Board}, player.id, i % 5000,
                                                        score_protocol::RandomHex(16), checks, now);
            return !redis.Pipeline({call}).front().IsError();
        });
    }
    TestClient client(servicePort);
    client.http.set_keep_alive(step.keepAlive);
    client.http.set_tcp_nodelay(true);
    return Repeat(end, [&](int64_t i) {
        std::string path = std::string("/v1/boards/") + Board + (i % 2 ? "?top=10" : "/players/" + player.id);
        httplib::Result result =
            step.load == Load::Reports
                ? client.Report(player, Board, i % 5000, 3600, score_protocol::RandomHex(16), now)
                : client.http.Get(path.c_str());
        return result && result->status == 200;
    });
}

double Percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty())
        return 0;
    size_t at = std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())));
    return sorted[at];
}

void Run(const Step& step, InProcessService& service, int redisPort, const std::vector<TestPlayer>& players) {
    auto end = Clock::now() +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(step.seconds));
    std::vector<Figures> shares(step.clients);
    std::vector<std::thread> threads;
    auto begin = Clock::now();
    for (int c = 0; c < step.clients; ++c)
        threads.emplace_back(
            [&, c] { shares[c] = Drive(step, service.Port(), redisPort, players[c], service.clock, end); });
    for (std::thread& thread : threads)
        thread.join();
    double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    Figures all;
    for (Figures& share : shares) {
        all.latencies.insert(all.latencies.end(), share.latencies.begin(), share.latencies.end());
        all.failures += share.failures;
    }
    std::sort(all.latencies.begin(), all.latencies.end());
    std::printf("%-31s %7d  %9.0f  %8.2f  %8.2f  %9zu  %6d\n", NameOf(step), step.clients,
                static_cast<double>(all.latencies.size()) / elapsed, Percentile(all.latencies, 0.50) / 1000,
                Percentile(all.latencies, 0.99) / 1000, all.latencies.size(), all.failures);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    std::string fsync = "everysec";
    double seconds = 2;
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
    for (int i = 0; i < ClientCounts[std::size(ClientCounts) - 1]; ++i)
        players.push_back(setup.SignIn("Bench " + std::to_string(i)));
    std::printf("kelpira-scores on loopback, Redis appendfsync %s, %.1f s a step\n", fsync.c_str(), seconds);
    std::printf("%-31s %7s  %9s  %8s  %8s  %9s  %6s\n", "", "clients", "per s", "p50 ms", "p99 ms", "ok",
                "failed");
    for (Load load : {Load::Reports, Load::Reads})
        for (bool keepAlive : {true, false})
            for (int clients : ClientCounts)
                Run({load, keepAlive, clients, seconds}, service, redis.Port(), players);
    for (int clients : ClientCounts)
        Run({Load::ScriptAlone, true, clients, seconds}, service, redis.Port(), players);
    return 0;
}
