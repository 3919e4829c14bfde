// Load test of the score service on loopback as it is deployed: a private Redis, the service with
// its access log written to a file, and nginx in front of it (scripts/run-proxy with the repo's
// config), with 1, 16, 64 and 256 clients sending signed score reports, then reading boards (the
// top ten and the player's own entry in turn), for a bounded time per step. Each is measured
// through the proxy, every client on its own kept-alive connection, and straight to the service,
// kept-alive and with every request on a fresh connection, each named so. Beside them, Redis alone
// running the report script by EVALSHA from as many connections: the ceiling the service's reports
// are measured against. Prints requests per second and p50/p99 latency per step, and the reports
// through the proxy as a share of the script alone at each number of clients.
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

enum class Path { Proxy, KeptAlive, Fresh };

struct Step {
    Load load;
    Path path;
    int clients;
    double seconds;
};

std::string NameOf(const Step& step) {
    if (step.load == Load::ScriptAlone)
        return "report script alone (EVALSHA)";
    std::string what = step.load == Load::Reports ? "reports" : "reads";
    switch (step.path) {
    case Path::Proxy:
        return what + ", proxy, kept-alive";
    case Path::KeptAlive:
        return what + ", direct, kept-alive";
    case Path::Fresh:
        return what + ", direct, fresh conn.";
    }
    return what;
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
struct Ports {
    int proxy, service, redis;
};

Figures Drive(const Step& step, const Ports& ports, const TestPlayer& player, int64_t now,
              Clock::time_point end) {
    if (step.load == Load::ScriptAlone) {
        RedisNode redis("127.0.0.1", ports.redis, std::chrono::seconds(2));
        return Repeat(end, [&](int64_t i) {
            ReportChecks checks{score_protocol::RandomHex(16), 601, 1'000'000'000, "127.0.0.1",
                                1'000'000'000};
            RedisCommand call = ScoreBoards::ReportCall(BoardDefinition{Board}, player.id, i % 5000,
                                                        score_protocol::RandomHex(16), checks, now);
            return !redis.Pipeline({call}).front().IsError();
        });
    }
    TestClient client(step.path == Path::Proxy ? ports.proxy : ports.service);
    client.http.set_keep_alive(step.path != Path::Fresh);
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

struct Outcome {
    double perSecond;
    size_t ok;
};

Outcome Run(const Step& step, InProcessService& service, const Ports& ports,
            const std::vector<TestPlayer>& players) {
    auto end = Clock::now() +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(step.seconds));
    std::vector<Figures> shares(step.clients);
    std::vector<std::thread> threads;
    auto begin = Clock::now();
    for (int c = 0; c < step.clients; ++c)
        threads.emplace_back([&, c] { shares[c] = Drive(step, ports, players[c], service.clock, end); });
    for (std::thread& thread : threads)
        thread.join();
    double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    Figures all;
    for (Figures& share : shares) {
        all.latencies.insert(all.latencies.end(), share.latencies.begin(), share.latencies.end());
        all.failures += share.failures;
    }
    std::sort(all.latencies.begin(), all.latencies.end());
    double perSecond = static_cast<double>(all.latencies.size()) / elapsed;
    std::printf("%-31s %7d  %9.0f  %8.2f  %8.2f  %9zu  %6d\n", NameOf(step).c_str(), step.clients, perSecond,
                Percentile(all.latencies, 0.50) / 1000, Percentile(all.latencies, 0.99) / 1000,
                all.latencies.size(), all.failures);
    std::fflush(stdout);
    return {perSecond, all.latencies.size()};
}

int64_t UsedMemory(RedisServer& redis) {
    std::string info = redis.Run({"INFO", "memory"}).Text();
    return std::stoll(info.substr(info.find("used_memory:") + 12));
}

// nginx with the deployment's config, in a folder of its own, in front of the service. Its master
// ends its workers when it is stopped, not when it is killed.
struct Proxy {
    ChildProcess process;
    ~Proxy() { process.Stop(); }
};

void StartProxy(Proxy& started, int port, int servicePort, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "page");
    ChildProcess& proxy = started.process;
    proxy = ChildProcess({"env", "PROXY_LISTEN=127.0.0.1:" + std::to_string(port),
                          "PROXY_UPSTREAM=127.0.0.1:" + std::to_string(servicePort),
                          "PROXY_ROOT=" + (folder / "page").string(), "PROXY_DIR=" + folder.string(), "bash",
                          KELPIRA_SOURCE_DIR "/scripts/run-proxy"});
    httplib::Client probe("127.0.0.1", port);
    for (int tries = 0; !probe.Get("/v1/health"); ++tries) {
        if (tries == 200 || proxy.HasEnded())
            throw std::runtime_error("nginx did not come up (see " + (folder / "error.log").string() + ")");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
} // namespace

int main(int argc, char** argv) {
    std::string fsync = "everysec", error;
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
    std::filesystem::path own =
        std::filesystem::temp_directory_path() / ("kelpira-bench-" + std::to_string(getpid()));
    ServiceSettings settings;
    settings.redisPort = redis.Port();
    settings.guard = GuardSettings{300, 1'000'000'000, 1'000'000'000};
    settings.trustedProxies = *TrustedProxies::Parse({"127.0.0.1"}, error);
    std::filesystem::create_directories(own);
    settings.accessLog = (own / "access.log").string();
    InProcessService service(settings);
    int proxyPort = FreeLoopbackPort();
    Proxy proxy;
    StartProxy(proxy, proxyPort, service.Port(), own / "proxy");
    Ports ports{proxyPort, service.Port(), redis.Port()};
    TestClient setup(service.Port());
    std::vector<TestPlayer> players;
    // Redis's memory for a player, for its first report (its board entries), and for each report
    // after (the idempotency key kept 30 days, the nonce 10 minutes).
    int64_t empty = UsedMemory(redis);
    for (int i = 0; i < ClientCounts[std::size(ClientCounts) - 1]; ++i)
        players.push_back(setup.SignIn("Bench " + std::to_string(i)));
    int64_t signedIn = UsedMemory(redis);
    // Redis has the report script once the service has sent it: the script alone calls it by digest.
    for (const TestPlayer& player : players)
        setup.Report(player, Board, 1, 3600, score_protocol::RandomHex(16), service.clock);
    int64_t entered = UsedMemory(redis);
    size_t reports = 0;
    std::printf("kelpira-scores on loopback behind nginx, Redis appendfsync %s, %.1f s a step\n",
                fsync.c_str(), seconds);
    std::printf("%-31s %7s  %9s  %8s  %8s  %9s  %6s\n", "", "clients", "per s", "p50 ms", "p99 ms", "ok",
                "failed");
    std::vector<double> proxied, alone;
    for (int clients : ClientCounts) {
        Outcome script = Run({Load::ScriptAlone, Path::KeptAlive, clients, seconds}, service, ports, players);
        Outcome proxiedReports = Run({Load::Reports, Path::Proxy, clients, seconds}, service, ports, players);
        alone.push_back(script.perSecond);
        proxied.push_back(proxiedReports.perSecond);
        reports += script.ok + proxiedReports.ok;
    }
    for (Load load : {Load::Reports, Load::Reads})
        for (Path path : {Path::Proxy, Path::KeptAlive, Path::Fresh})
            for (int clients : ClientCounts)
                if (load != Load::Reports || path != Path::Proxy)
                    reports += (load == Load::Reports ? 1 : 0) *
                               Run({load, path, clients, seconds}, service, ports, players).ok;
    std::printf("reports through the proxy as a share of the script alone:");
    for (size_t i = 0; i < proxied.size(); ++i)
        std::printf(" %d clients %.0f %%%s", ClientCounts[i], 100 * proxied[i] / alone[i],
                    i + 1 < proxied.size() ? "," : "\n");
    double playerCount = static_cast<double>(players.size());
    std::printf("Redis memory: %.0f bytes a player, %.0f more with its first report (its entries), %.0f a "
                "report after (of %zu)\n",
                static_cast<double>(signedIn - empty) / playerCount,
                static_cast<double>(entered - signedIn) / playerCount,
                static_cast<double>(UsedMemory(redis) - entered) / static_cast<double>(reports), reports);
    proxy.process.Stop();
    std::filesystem::remove_all(own);
    return 0;
}
