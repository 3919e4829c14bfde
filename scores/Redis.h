#pragma once
// Connections to Redis with replies that free themselves, and a pool of them for the server's
// threads. The service's data is on one server, on a cluster (ClusterConnection), or on the
// primary that Sentinel names. A connection that fails is dropped; the next lease opens a fresh
// one (asking Sentinel again), so the service comes back by itself once Redis does.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;
struct redisReply;
class ClusterSlots;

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

struct RedisAddress {
    std::string host;
    int port = 6379;
    std::string Text() const { return host + ":" + std::to_string(port); }
};

// What the service talks to, however many servers that is.
class RedisConnection {
  public:
    virtual ~RedisConnection() = default;

    // All commands sent at once, the replies in order; error replies are returned, not thrown.
    // Throws RedisError when the connection fails.
    virtual std::vector<RedisReply> Pipeline(const std::vector<RedisCommand>& commands) = 0;
    virtual bool IsBroken() const = 0;
    // Throws RedisError when the connection fails or Redis answers with an error.
    RedisReply Run(const RedisCommand& command);
    // Writes that must outlive the loss of the primary: in the same round trip, WAIT until as many
    // replicas as this connection is to confirm have them. Throws RedisError when fewer did, as
    // the write may then be lost: the caller's client sends it again.
    std::vector<RedisReply> Confirmed(const std::vector<RedisCommand>& commands);
    void ConfirmWith(int replicas, std::chrono::milliseconds timeout);

  private:
    int confirmReplicas = 0;
    std::chrono::milliseconds confirmTimeout{0};
};

// One server.
class RedisNode : public RedisConnection {
  public:
    // With a password, AUTH before anything else.
    RedisNode(const RedisAddress& address, std::chrono::milliseconds timeout,
              const std::string& password = {});
    RedisNode(const std::string& host, int port, std::chrono::milliseconds timeout,
              const std::string& password = {})
        : RedisNode(RedisAddress{host, port}, timeout, password) {}
    ~RedisNode() override;
    RedisNode(const RedisNode&) = delete;
    RedisNode& operator=(const RedisNode&) = delete;

    std::vector<RedisReply> Pipeline(const std::vector<RedisCommand>& commands) override;
    bool IsBroken() const override { return broken; }
    // A pipeline in halves, for commands spread over several servers.
    void Send(const RedisCommand& command);
    RedisReply Receive();

  private:
    redisContext* context = nullptr;
    bool broken = false;
};

enum class RedisKind { Single, Cluster, Sentinel };

// Where the data is: the server, the cluster's nodes to learn its slots from, or the sentinels.
struct RedisTopology {
    RedisKind kind = RedisKind::Single;
    std::vector<RedisAddress> addresses;
    std::string primaryName = "kelpira"; // the primary's name in Sentinel
    // Writes wait for this many replicas to have them (Sentinel's primary has replicas).
    int confirmReplicas = 0;
    std::chrono::milliseconds confirmTimeout{1000};
};

class RedisPool {
  public:
    RedisPool(RedisTopology topology, std::string password = {},
              std::chrono::milliseconds timeout = std::chrono::seconds(2));
    RedisPool(std::string host, int port, std::string password = {},
              std::chrono::milliseconds timeout = std::chrono::seconds(2))
        : RedisPool(RedisTopology{RedisKind::Single, {{std::move(host), port}}}, std::move(password),
                    timeout) {}
    ~RedisPool();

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
    std::unique_ptr<RedisConnection> Open();
    RedisAddress PrimaryFromSentinels();
    void Return(std::unique_ptr<RedisConnection> connection);

    RedisTopology topology;
    std::string password;
    std::chrono::milliseconds timeout;
    std::unique_ptr<ClusterSlots> slots; // a cluster's
    std::mutex mutex;
    std::vector<std::unique_ptr<RedisConnection>> idle;
};
