// kill -9 of the service and of Redis while reports stream in: with appendfsync always, every
// report the service acknowledged is still counted after the restarts, and every report, resent
// with its idempotency key until acknowledged, is counted once.
#include "ServiceHarness.h"
#include "clients/online/ScoreProtocol.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <signal.h>

namespace {
using namespace std::chrono_literals;
constexpr const char* Board = "CgkI8KelpiraHighSc";
constexpr int Players = 4;
constexpr int ReportsEach = 60;

struct Stream {
    std::mutex mutex;
    std::map<std::string, int64_t> acknowledgedBest; // player -> highest acknowledged score
    std::atomic<int> acknowledged{0};
    std::atomic<int> retries{0};
};

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Each report is sent until the service acknowledges it, with the same key, as the outbox does.
void SendAll(const TestPlayer& player, int port, Stream& stream) {
    TestClient client(port);
    client.http.set_connection_timeout(1);
    for (int score = 1; score <= ReportsEach; ++score) {
        std::string key = score_protocol::RandomHex(16);
        while (true) {
            auto result = client.Report(player, Board, score, 3600, key, Now());
            if (result && result->status == 200)
                break;
            ++stream.retries;
            std::this_thread::sleep_for(20ms);
        }
        std::lock_guard lock(stream.mutex);
        stream.acknowledgedBest[player.id] = score;
        ++stream.acknowledged;
    }
}

void WaitFor(Stream& stream, int count) {
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (stream.acknowledged < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
}
} // namespace

TEST(Faults, KillingTheServiceAndRedisLosesNoAcknowledgedReportAndCountsNoneTwice) {
    signal(SIGPIPE, SIG_IGN);
    RedisServer redis;
    ServiceProcess service(redis.Port(), {"--player-rate", "100000", "--address-rate", "1000000"});
    TestClient setup(service.Port());
    std::vector<TestPlayer> players;
    for (int i = 0; i < Players; ++i)
        players.push_back(setup.SignIn("Player " + std::to_string(i)));

    Stream stream;
    std::vector<std::thread> senders;
    for (const TestPlayer& player : players)
        senders.emplace_back([&, player] { SendAll(player, service.Port(), stream); });
    WaitFor(stream, Players * ReportsEach / 4);
    service.Kill();
    service.Start();
    WaitFor(stream, Players * ReportsEach / 2);
    redis.Kill();
    std::this_thread::sleep_for(100ms);
    redis.Start();
    WaitFor(stream, Players * ReportsEach * 3 / 4);
    service.Kill();
    redis.Kill();
    redis.Start();
    service.Start();
    for (std::thread& sender : senders)
        sender.join();

    ASSERT_EQ(stream.acknowledged, Players * ReportsEach); // every sender finished
    EXPECT_GT(stream.retries, 0);                          // the kills did hit the stream
    for (const TestPlayer& player : players) {
        SCOPED_TRACE(player.id);
        EXPECT_EQ(redis.Run({"ZSCORE", ScoreBoards::KeyOf(Board, Span::AllTime, 0), player.id}).Integer(),
                  stream.acknowledgedBest[player.id]);
        EXPECT_EQ(redis.Run({"HGET", ScoreBoards::ReportsKey(Board), player.id}).Integer(), ReportsEach);
    }
}
