// The service on a Redis Cluster of three primaries: its keys spread over every node, a report's
// keys on its board's node, and the boards still answer while a board's slot moves to another node.
#include "ClusterSlots.h"
#include "ScoreBoards.h"
#include "ServiceHarness.h"
#include "clients/online/ScoreProtocol.h"

#include <future>
#include <gtest/gtest.h>

namespace {
using nlohmann::json;
using score_protocol::RandomHex;

ServiceSettings OnCluster(RedisCluster& cluster) {
    ServiceSettings settings;
    settings.redisTopology = {RedisKind::Cluster, {{"127.0.0.1", cluster.Node(1).Port()}}};
    std::string error;
    settings.boards = *BoardCatalog::Parse("high high all,day,week\nfastest low all\n", error);
    settings.guard.addressRequestsPerMinute = 100000;
    return settings;
}

// A report of the next score, answered 200, and the player's rank.
int64_t Report(TestClient& client, InProcessService& service, const TestPlayer& player,
               const std::string& board, int score) {
    auto result = client.Report(player, board, score, 3600, RandomHex(16), service.clock);
    EXPECT_TRUE(result && result->status == 200) << (result ? result->body : "no answer");
    return result && result->status == 200 ? json::parse(result->body)["rank"].get<int64_t>() : 0;
}

// Moves a slot from one node to another as resharding does: keys first (meanwhile the old node
// answers ASK for them), then the slot itself on every node (then MOVED).
class SlotMove {
  public:
    SlotMove(RedisCluster& cluster, int slot, int from, int to)
        : cluster(cluster), slot(std::to_string(slot)), from(from), to(to) {}

    void MoveKeys() {
        std::string fromId = cluster.Node(from).Run({"CLUSTER", "MYID"}).Text();
        cluster.Node(to).Run({"CLUSTER", "SETSLOT", slot, "IMPORTING", fromId});
        cluster.Node(from).Run({"CLUSTER", "SETSLOT", slot, "MIGRATING", Id(to)});
        RedisReply keys = cluster.Node(from).Run({"CLUSTER", "GETKEYSINSLOT", slot, "1000"});
        ASSERT_GT(keys.Size(), 0u);
        RedisCommand migrate{"MIGRATE", "127.0.0.1", std::to_string(cluster.Node(to).Port()), "", "0",
                             "5000",    "KEYS"};
        for (size_t i = 0; i < keys.Size(); ++i)
            migrate.push_back(keys.Element(i).Text());
        cluster.Node(from).Run(migrate);
    }

    void MoveSlot() {
        for (int n : {to, from, 3 - to - from})
            cluster.Node(n).Run({"CLUSTER", "SETSLOT", slot, "NODE", Id(to)});
    }

  private:
    std::string Id(int node) { return cluster.Node(node).Run({"CLUSTER", "MYID"}).Text(); }

    RedisCluster& cluster;
    std::string slot;
    int from, to;
};
} // namespace

TEST(RedisClusterTest, KeysHashToTheSlotsTheClusterGivesThem) {
    RedisCluster cluster;
    for (std::string key : {"123456789", "{board:high}:all", "{board:high}:nonce:ab:cd", "names:{a}",
                            "foo{}{bar}", "foo{{bar}}zap", "foo{bar}{zap}", "{}", "{", "}{x}", ""})
        EXPECT_EQ(ClusterSlots::SlotOf(key), cluster.Node(0).Run({"CLUSTER", "KEYSLOT", key}).Integer())
            << key;
}

TEST(RedisClusterTest, ReportsAndReadsSpreadOverEveryNodeAndKeepWorkingWhileABoardMoves) {
    RedisCluster cluster;
    InProcessService service(OnCluster(cluster));
    TestClient client(service.Port());
    std::vector<TestPlayer> players;
    for (int i = 0; i < 40; ++i)
        players.push_back(client.SignIn("Racer " + std::to_string(i)));
    for (int i = 0; i < 40; ++i) {
        Report(client, service, players[static_cast<size_t>(i)], "high", 100 + i);
        Report(client, service, players[static_cast<size_t>(i)], "fastest", 500 - i);
    }
    // Each node has a part of the names (and a 1 in 10^5 chance that no id starts with its digits).
    for (int n = 0; n < RedisCluster::Nodes; ++n)
        EXPECT_GT(cluster.Node(n).Run({"KEYS", "names:*"}).Size(), 0u) << "node " << n << " has no names";

    json top = client.Get("/v1/boards/high?top=5&start=2")["entries"];
    ASSERT_EQ(top.size(), 5u);
    EXPECT_EQ(top[0]["rank"], 3);
    EXPECT_EQ(top[0]["score"], 137);
    EXPECT_EQ(top[0]["name"], "Racer 37"); // names from every node's part
    EXPECT_EQ(top[4]["name"], "Racer 33");
    json mine = client.Get("/v1/boards/fastest/players/" + players[5].id + "?around=2");
    EXPECT_EQ(mine["rank"], 35);
    EXPECT_EQ(mine["around"].size(), 5u);

    // The board's keys move to another node while the service is running.
    int slot = ClusterSlots::SlotOf(ScoreBoards::KeyOf("high", Span::AllTime, service.clock));
    int from = cluster.NodeOfSlot(slot), to = (from + 1) % RedisCluster::Nodes;
    SlotMove move(cluster, slot, from, to);
    move.MoveKeys();
    EXPECT_EQ(client.Get("/v1/boards/high?top=3")["entries"][1]["score"], 138); // asked of the new node
    // A report touches keys the new node does not have yet: it waits for the slot to have moved.
    auto moving = std::async(std::launch::async, [&] {
        TestClient other(service.Port());
        return Report(other, service, players[0], "high", 200);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    move.MoveSlot();
    EXPECT_EQ(moving.get(), 1);
    EXPECT_EQ(Report(client, service, players[1], "high", 300), 1); // moved for good
    json after = client.Get("/v1/boards/high?top=50")["entries"];
    EXPECT_EQ(after.size(), 40u);
    EXPECT_EQ(after[1]["name"], "Racer 0");
    EXPECT_EQ(cluster.Node(from).Run({"CLUSTER", "COUNTKEYSINSLOT", std::to_string(slot)}).Integer(), 0);
    EXPECT_GT(cluster.Node(to).Run({"CLUSTER", "COUNTKEYSINSLOT", std::to_string(slot)}).Integer(), 0);
}
