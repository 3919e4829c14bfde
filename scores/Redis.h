#pragma once
// A hiredis connection with replies that free themselves, and a pool of them for the server's
// threads. A connection that fails is dropped; the next lease opens a fresh one, so the service
// comes back by itself once Redis does.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;
struct redisReply;

// Redis cannot be reached, or it answered with an error.
class RedisError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class RedisReply {
  public:
    explicit RedisReply(redisReply* reply);

    bool IsNil() const;
    bool IsError() const;
    int64_t Integer() const;
    std::string Text() const;               // strings, status replies and integers
    size_t Size() const;                    // elements of an array
    RedisReply Element(size_t index) const; // borrowed from this reply

  private:
    RedisReply(std::shared_ptr<redisReply> owner, redisReply* element);
    std::shared_ptr<redisReply> owner;
    redisReply* reply;
};

using RedisCommand = std::vector<std::string>;

class RedisConnection {
  public:
    // With a password, AUTH before anything else.
    RedisConnection(const std::string& host, int port, std::chrono::milliseconds timeout,
                    const std::string& password = {});
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // Throws RedisError when the connection fails or Redis answers with an error.
    RedisReply Run(const RedisCommand& command);
    // All commands sent at once, the replies in order; error replies are returned, not thrown.
    std::vector<RedisReply> Pipeline(const std::vector<RedisCommand>& commands);
    bool IsBroken() const { return broken; }

  private:
    void Append(const RedisCommand& command);
    RedisReply NextReply();

    redisContext* context = nullptr;
    bool broken = false;
};

class RedisPool {
  public:
    RedisPool(std::string host, int port, std::string password = {},
              std::chrono::milliseconds timeout = std::chrono::seconds(2))
        : host(std::move(host)), port(port), password(std::move(password)), timeout(timeout) {}

    class Lease {
      public:
        Lease(RedisPool& pool, std::unique_ptr<RedisConnection> connection)
            : pool(pool), connection(std::move(connection)) {}
        ~Lease() { pool.Return(std::move(connection)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        RedisConnection* operator->() { return connection.get(); }
        RedisConnection& operator*() { return *connection; }

      private:
        RedisPool& pool;
        std::unique_ptr<RedisConnection> connection;
    };

    Lease Acquire();

  private:
    void Return(std::unique_ptr<RedisConnection> connection);

    std::string host;
    int port;
    std::string password;
    std::chrono::milliseconds timeout;
    std::mutex mutex;
    std::vector<std::unique_ptr<RedisConnection>> idle;
};
