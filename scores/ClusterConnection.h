#pragma once
// A connection to a Redis Cluster: one connection to each node it has needed, commands sent to
// the node that serves their key's slot, and the cluster's redirects followed (MOVED: the slot
// moved for good; ASK: this key is being moved, ask the other node this once; TRYAGAIN: a
// command on several keys of a slot being moved, sent again a little later). A pipeline sends to
// every node it touches before it reads any reply.
#include "ClusterSlots.h"
#include "Redis.h"

#include <map>
#include <memory>

class ClusterConnection : public RedisConnection {
  public:
    ClusterConnection(ClusterSlots& slots, std::string password, std::chrono::milliseconds timeout)
        : slots(slots), password(std::move(password)), timeout(timeout) {}

    std::vector<RedisReply> Pipeline(const std::vector<RedisCommand>& commands) override;
    bool IsBroken() const override { return broken; }

    // The slot of the command's first key; 0 for a command without one.
    static int SlotOfCommand(const RedisCommand& command);
    static constexpr int MostRedirects = 8;
    static constexpr std::chrono::milliseconds TryAgainPause{20}; // times the try: 0.56 s in all

  private:
    std::vector<RedisReply> Exchange(const std::vector<RedisCommand>& commands);
    RedisNode& NodeAt(const RedisAddress& address);
    RedisReply Redirected(const RedisCommand& command, RedisReply reply);

    ClusterSlots& slots;
    std::string password;
    std::chrono::milliseconds timeout;
    std::map<std::string, std::unique_ptr<RedisNode>> nodes; // by host:port
    bool broken = false;
};
