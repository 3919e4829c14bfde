#pragma once
// Which node of a Redis Cluster serves which of its 16384 hash slots, shared by the service's
// connections: learnt from CLUSTER SLOTS on the first use, and corrected by each MOVED answer.
#include "Redis.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class ClusterSlots {
  public:
    static constexpr int SlotCount = 16384;

    ClusterSlots(std::vector<RedisAddress> seeds, std::string password, std::chrono::milliseconds timeout);

    // A key's slot: of the part in its first {...} when that is not empty (a hash tag), so that
    // keys with the same tag are on the same node.
    static int SlotOf(std::string_view key);
    // Loads the map when it has none yet. Throws RedisError when no node tells it.
    RedisAddress NodeOf(int slot);
    // A MOVED answer: the slot is on that node now. The rest of the map is learnt again, as a
    // move rarely comes alone.
    void Moved(int slot, const RedisAddress& node);

  private:
    void Load();

    std::vector<RedisAddress> seeds;
    std::string password;
    std::chrono::milliseconds timeout;
    std::mutex mutex;
    std::vector<RedisAddress> nodes;
    std::array<uint16_t, SlotCount> owners{}; // index in nodes
    bool loaded = false;
};
