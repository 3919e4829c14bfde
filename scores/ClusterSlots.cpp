/*
 * Turns a key into its hash slot, and a slot into the address of the node that serves it. NodeOf
 * and Moved both take the mutex, and Load runs inside NodeOf with it held, so one caller fetches
 * the map while the others wait. The owners table holds positions in nodes, so the two must change
 * together.
 */
#include "ClusterSlots.h"

#include <algorithm>

namespace {
// CRC16 as Redis Cluster hashes keys with it (XMODEM: polynomial 0x1021, no reflection, start 0).
uint16_t Crc16(std::string_view bytes) {
    uint16_t crc = 0;
    for (unsigned char byte : bytes) {
        // Each byte enters at the top of the register. A set bit shifted out of the top brings in
        // the polynomial, and the cast drops what went past 16 bits.
        crc ^= static_cast<uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}
} // namespace

ClusterSlots::ClusterSlots(std::vector<RedisAddress> seeds, std::string password,
                           std::chrono::milliseconds timeout)
    : seeds(std::move(seeds)), password(std::move(password)), timeout(timeout) {}

int ClusterSlots::SlotOf(std::string_view key) {
    size_t open = key.find('{');
    if (open != std::string_view::npos) {
        // The first '}' after the first '{' ends the tag: "board{7}x" has them at 5 and 7 and
        // hashes "7" alone, while "board{}x" is hashed whole.
        size_t close = key.find('}', open + 1);
        if (close != std::string_view::npos && close > open + 1)
            key = key.substr(open + 1, close - open - 1);
    }
    return Crc16(key) % SlotCount;
}

RedisAddress ClusterSlots::NodeOf(int slot) {
    std::lock_guard lock(mutex);
    if (!loaded)
        Load();
    return nodes[owners[static_cast<size_t>(slot)]];
}

void ClusterSlots::Moved(int slot, const RedisAddress& node) {
    std::lock_guard lock(mutex);
    auto known = std::find_if(nodes.begin(), nodes.end(), [&](const RedisAddress& n) {
        return n.host == node.host && n.port == node.port;
    });
    if (known == nodes.end())
        known = nodes.insert(nodes.end(), node);
    // The position is worked out after the insert, which may have moved the list to new storage.
    owners[static_cast<size_t>(slot)] = static_cast<uint16_t>(known - nodes.begin());
    loaded = false; // the next lookup learns the whole map again
}

// From the first node, a seed or one known before, that answers.
void ClusterSlots::Load() {
    std::vector<RedisAddress> asked = nodes;
    asked.insert(asked.end(), seeds.begin(), seeds.end());
    std::string why = "no cluster node answered";
    for (const RedisAddress& node : asked) {
        try {
            RedisReply ranges = RedisNode(node, timeout, password).Run({"CLUSTER", "SLOTS"});
            std::vector<RedisAddress> learnt;
            std::array<uint16_t, SlotCount> learntOwners{};
            size_t covered = 0;
            for (size_t i = 0; i < ranges.Size(); ++i) {
                RedisReply range = ranges.Element(i);
                RedisReply primary = range.Element(2);
                // An empty host means the one we asked.
                std::string host = primary.Element(0).Text();
                learnt.push_back(
                    {host.empty() ? node.host : host, static_cast<int>(primary.Element(1).Integer())});
                int64_t first = range.Element(0).Integer(), last = range.Element(1).Integer();
                // Checked before the table is written by slot. The throw lands in the catch below,
                // so the next node is asked.
                if (first < 0 || last >= SlotCount || first > last)
                    throw RedisError("redis: CLUSTER SLOTS gave a range outside the slots");
                for (int64_t slot = first; slot <= last; ++slot)
                    learntOwners[static_cast<size_t>(slot)] = static_cast<uint16_t>(learnt.size() - 1);
                covered += static_cast<size_t>(last - first + 1);
            }
            // Ranges 0-5460, 5461-10922 and 10923-16383 add up to 5461 + 5462 + 5461 = 16384. With
            // a smaller sum, the slots left out would point at node 0 by default.
            if (covered != SlotCount)
                throw RedisError("redis: the cluster at " + node.Text() + " does not serve every slot");
            // Replaced only once the whole answer has passed, so a node that fails halfway leaves
            // the old map as it was.
            nodes = std::move(learnt);
            owners = learntOwners;
            loaded = true;
            return;
        } catch (const RedisError& error) {
            why = error.what();
        }
    }
    // A map corrected by MOVED answers still serves until a node answers again.
    if (!nodes.empty())
        return;
    throw RedisError(why);
}
