// The service on the primary that Sentinel names, with writes confirmed by a replica: the primary
// is killed with -9 in the middle of a load of reports, Sentinel promotes a replica, the service
// finds it, and every report that was answered 200 is still counted.
#include "ServiceHarness.h"
#include "clients/online/ScoreProtocol.h"

#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <unistd.h>

namespace {
using namespace std::chrono_literals;
using nlohmann::json;
using score_protocol::RandomHex;
constexpr const char* Board = "CgkI8KelpiraHighSc";
constexpr const char* Primary = "kelpira";

std::vector<std::string> DataNode(std::optional<int> primaryPort) {
    // A primary takes a write only while a replica follows it, on the promoted one as well.
    std::vector<std::string> arguments{"--min-replicas-to-write", "1", "--min-replicas-max-lag", "10"};
    if (primaryPort)
        arguments.insert(arguments.end(), {"--replicaof", "127.0.0.1", std::to_string(*primaryPort)});
    return arguments;
}

// Three sentinels watching the primary, each in its own folder with the config file it rewrites.
// A primary is down after a second without an answer: shorter, a busy machine's stall may pass
// for one and a second failover follow the first.
class Sentinels {
  public:
    explicit Sentinels(int primaryPort) {
        for (int i = 0; i < 3; ++i) {
            int port = FreeLoopbackPort();
            auto folder = std::filesystem::temp_directory_path() /
                          ("kelpira-sentinel-" + std::to_string(getpid()) + "-" + std::to_string(port));
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "sentinel.conf")
                << "port " << port << "\nbind 127.0.0.1\ndir " << folder.string() << "\nlogfile "
                << (folder / "sentinel.log").string() << "\nsentinel monitor " << Primary << " 127.0.0.1 "
                << primaryPort << " 2\nsentinel down-after-milliseconds " << Primary
                << " 1000\nsentinel failover-timeout " << Primary << " 5000\n";
            processes.emplace_back(
                std::vector<std::string>{"redis-server", (folder / "sentinel.conf").string(), "--sentinel"});
            folders.push_back(folder);
            addresses.push_back({"127.0.0.1", port});
        }
    }
    ~Sentinels() {
        processes.clear();
        for (auto& folder : folders)
            std::filesystem::remove_all(folder);
    }

    RedisReply Ask(size_t sentinel, const RedisCommand& command) {
        return RedisNode(addresses[sentinel], 1s).Run(command);
    }
    // Once each knows the two replicas and the two other sentinels, so that they can elect one
    // to fail over.
    bool Ready() {
        for (size_t i = 0; i < addresses.size(); ++i)
            try {
                if (Ask(i, {"SENTINEL", "REPLICAS", Primary}).Size() != 2 ||
                    Ask(i, {"SENTINEL", "SENTINELS", Primary}).Size() != 2)
                    return false;
            } catch (const RedisError&) {
                return false;
            }
        return true;
    }
    int PrimaryPort() {
        return static_cast<int>(
            Ask(0, {"SENTINEL", "get-master-addr-by-name", Primary}).Element(1).Integer());
    }

    std::vector<RedisAddress> addresses;

  private:
    std::vector<ChildProcess> processes;
    std::vector<std::filesystem::path> folders;
};

template <class Ready> bool WaitFor(Ready ready, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// A report sent again, as the game's outbox does, until it is answered 200 or the time is up.
std::optional<json> Acknowledge(TestClient& client, const TestPlayer& player, int64_t score,
                                const std::string& key, int64_t now, const std::atomic<bool>& stop) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!stop && std::chrono::steady_clock::now() < deadline) {
        auto result = client.Report(player, Board, score, 3600, key, now);
        if (result && result->status == 200)
            return json::parse(result->body);
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

struct Acknowledged {
    size_t player;
    std::string key;
    int64_t score;
};
} // namespace

TEST(RedisSentinelTest, APrimaryKilledMidLoadLosesNoAcknowledgedReport) {
    RedisServer primary("everysec", {}, DataNode(std::nullopt));
    RedisServer replicaA("everysec", {}, DataNode(primary.Port())),
        replicaB("everysec", {}, DataNode(primary.Port()));
    Sentinels sentinels(primary.Port());
    auto followed = [&] {
        return primary.Run({"INFO", "replication"}).Text().find("min_slaves_good_slaves:2") !=
               std::string::npos;
    };
    ASSERT_TRUE(WaitFor([&] { return followed() && sentinels.Ready(); }, 20s))
        << "the replicas did not follow, or the sentinels did not find each other";

    ServiceSettings settings;
    settings.redisTopology = {RedisKind::Sentinel, sentinels.addresses, Primary, 1, 1000ms};
    settings.guard = {300, 1'000'000, 1'000'000};
    InProcessService service(settings);
    constexpr size_t Clients = 8;
    std::vector<TestPlayer> players;
    TestClient setup(service.Port());
    for (size_t i = 0; i < Clients; ++i)
        players.push_back(setup.SignIn("Keeper " + std::to_string(i)));

    // Each client reports ever higher scores, each sent again until it is answered 200.
    std::mutex mutex;
    std::vector<Acknowledged> acknowledged;
    std::atomic<bool> killed{false}, stop{false};
    std::atomic<int> afterKill{0};
    std::vector<std::thread> clients;
    for (size_t c = 0; c < Clients; ++c)
        clients.emplace_back([&, c] {
            TestClient client(service.Port());
            for (int64_t score = 1; !stop; ++score) {
                std::string key = RandomHex(16);
                if (Acknowledge(client, players[c], score, key, service.clock, stop)) {
                    std::lock_guard lock(mutex);
                    acknowledged.push_back({c, key, score});
                    afterKill += killed ? 1 : 0;
                }
            }
        });
    auto count = [&] {
        std::lock_guard lock(mutex);
        return acknowledged.size();
    };
    bool loaded = WaitFor([&] { return count() >= 300; }, 20s);
    int before = primary.Port();
    primary.Kill();
    killed = true;
    bool promoted = loaded && WaitFor([&] { return sentinels.PrimaryPort() != before; }, 20s);
    bool resumed = promoted && WaitFor([&] { return afterKill >= 300; }, 20s);
    stop = true;
    for (std::thread& client : clients)
        client.join();
    ASSERT_TRUE(loaded) << count() << " reports acknowledged before the kill";
    ASSERT_TRUE(promoted) << "no replica was promoted";
    ASSERT_TRUE(resumed) << afterKill << " reports acknowledged after the kill";

    // Each acknowledged report is known to the new primary: sent again, it is a duplicate, and
    // each player's best is the highest score it had acknowledged.
    std::vector<int64_t> best(Clients, 0);
    int lost = 0;
    std::atomic<bool> checking{false};
    for (const Acknowledged& report : acknowledged) {
        auto again =
            Acknowledge(setup, players[report.player], report.score, report.key, service.clock, checking);
        ASSERT_TRUE(again);
        lost += (*again)["duplicate"].get<bool>() ? 0 : 1;
        best[report.player] = std::max(best[report.player], report.score);
    }
    EXPECT_EQ(lost, 0) << "of " << acknowledged.size() << " acknowledged reports";
    for (size_t c = 0; c < Clients; ++c)
        EXPECT_EQ(setup.Get("/v1/boards/" + std::string(Board) + "/players/" + players[c].id)["score"],
                  best[c]);
}
