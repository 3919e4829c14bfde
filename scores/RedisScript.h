#pragma once
// A Lua script that Redis keeps by its SHA-1 digest: a call sends the digest, not the text, and a
// Redis that does not know it yet (new, restarted, flushed) is sent the text once.
#include "Redis.h"

#include <string>
#include <vector>

class RedisScript {
  public:
    explicit RedisScript(std::string text);

    // The EVALSHA command of a call.
    RedisCommand Call(const std::vector<std::string>& keys, const std::vector<std::string>& arguments) const;
    // Sends the call, and the text if Redis asks for it; confirmed by the replicas the connection
    // waits for. Throws RedisError as RedisConnection::Run does.
    RedisReply Run(RedisConnection& connection, RedisCommand call) const;
    const std::string& Text() const { return text; }

  private:
    std::string text;
    std::string digest;
};
