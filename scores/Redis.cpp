/*
 * Sends commands to Redis through hiredis, wraps the replies, and keeps idle connections for
 * reuse. A lease takes an idle connection or opens one for the configured topology; commands are
 * queued, then their replies read in the same order. A failed read marks the connection broken,
 * and the pool looks at that mark when the lease ends. Error replies come back as values from a
 * pipeline, while Run turns them into RedisError.
 */
#include "Redis.h"

#include "ClusterConnection.h"

#include <hiredis/hiredis.h>
#include <utility>

RedisReply::RedisReply(redisReply* reply)
    : owner(reply, [](redisReply* r) { freeReplyObject(r); }), reply(reply) {}

// An element shares ownership of the whole reply tree, since hiredis frees the tree from its root.
// It stays valid after the reply it came from is gone.
RedisReply::RedisReply(std::shared_ptr<redisReply> owner, redisReply* element)
    : owner(std::move(owner)), reply(element) {}

bool RedisReply::IsNil() const {
    return reply->type == REDIS_REPLY_NIL;
}
bool RedisReply::IsError() const {
    return reply->type == REDIS_REPLY_ERROR;
}

// Redis sends many numbers as strings, such as a port from Sentinel, so both forms are read.
int64_t RedisReply::Integer() const {
    if (reply->type == REDIS_REPLY_INTEGER)
        return reply->integer;
    if (reply->type == REDIS_REPLY_STRING)
        return std::stoll(Text());
    throw RedisError("redis: expected a number");
}

std::string RedisReply::Text() const {
    if (reply->type == REDIS_REPLY_INTEGER)
        return std::to_string(reply->integer);
    if (reply->type == REDIS_REPLY_STRING || reply->type == REDIS_REPLY_STATUS ||
        reply->type == REDIS_REPLY_ERROR)
        return std::string(reply->str, reply->len);
    // Nil and arrays give an empty text; IsNil tells a nil from an empty string.
    return {};
}

// Zero for anything but an array, so Element throws on a nil or an error instead of reading
// elements that are not there.
size_t RedisReply::Size() const {
    return reply->type == REDIS_REPLY_ARRAY ? reply->elements : 0;
}

RedisReply RedisReply::Element(size_t index) const {
    if (index >= Size())
        throw RedisError("redis: reply has too few elements");
    return RedisReply(owner, reply->element[index]);
}

RedisReply RedisConnection::Run(const RedisCommand& command) {
    RedisReply reply = Pipeline({command}).front();
    if (reply.IsError())
        throw RedisError("redis: " + reply.Text());
    return reply;
}

void RedisConnection::ConfirmWith(int replicas, std::chrono::milliseconds timeout) {
    confirmReplicas = replicas;
    confirmTimeout = timeout;
}

// WAIT counts the replicas that have the writes of its own connection, so it must follow them on
// the same one. Its reply is taken off the end, leaving one reply for each of the caller's
// commands. Error replies among those are returned, not thrown.
std::vector<RedisReply> RedisConnection::Confirmed(const std::vector<RedisCommand>& commands) {
    if (confirmReplicas <= 0)
        return Pipeline(commands);
    std::vector<RedisCommand> confirmed = commands;
    confirmed.push_back({"WAIT", std::to_string(confirmReplicas), std::to_string(confirmTimeout.count())});
    std::vector<RedisReply> replies = Pipeline(confirmed);
    RedisReply reached = replies.back();
    replies.pop_back();
    // With two replicas asked for and a WAIT reply of 1, this throws "redis: 1 of 2 replicas
    // confirmed a write". The primary has run the commands by then, so a caller that repeats them
    // must expect them to be applied twice.
    if (reached.IsError() || reached.Integer() < confirmReplicas)
        throw RedisError("redis: " + reached.Text() + " of " + std::to_string(confirmReplicas) +
                         " replicas confirmed a write");
    return replies;
}

RedisNode::RedisNode(const RedisAddress& address, std::chrono::milliseconds timeout,
                     const std::string& password) {
    // Whole seconds and the rest in microseconds: 2500 ms becomes 2 s and 500000 us.
    timeval limit{static_cast<time_t>(timeout.count() / 1000),
                  static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
    context = redisConnectWithTimeout(address.host.c_str(), address.port, limit);
    if (!context || context->err) {
        std::string why = context ? context->errstr : "out of memory";
        redisFree(context);
        context = nullptr;
        throw RedisError("redis at " + address.Text() + ": " + why);
    }
    // The same limit holds for each later read and write, not just for connecting.
    redisSetTimeout(context, limit);
    try {
        if (!password.empty())
            Run({"AUTH", password}); // Redis's refusal names no password
    } catch (const RedisError&) {
        // A constructor that throws never reaches the destructor, so the context has to be freed
        // here.
        redisFree(std::exchange(context, nullptr));
        throw;
    }
}

RedisNode::~RedisNode() {
    redisFree(context);
}

// Only puts the command in hiredis's output buffer; Receive writes it out. Explicit lengths let a
// part hold any bytes, zeros included.
void RedisNode::Send(const RedisCommand& command) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    argv.reserve(command.size());
    lengths.reserve(command.size());
    for (const std::string& part : command) {
        argv.push_back(part.data());
        lengths.push_back(part.size());
    }
    redisAppendCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data());
}

// Must be called once for each Send, in the same order. After a failure, the replies still due can
// no longer be matched to their commands, so the connection is marked broken and not reused. A
// READONLY answer marks it too, but is still returned to the caller.
RedisReply RedisNode::Receive() {
    void* reply = nullptr;
    if (redisGetReply(context, &reply) != REDIS_OK || !reply) {
        broken = true;
        throw RedisError(std::string("redis: ") + (context->err ? context->errstr : "no reply"));
    }
    RedisReply answer(static_cast<redisReply*>(reply));
    // A primary turned replica: the pool finds the new primary on a fresh connection.
    if (answer.IsError() && answer.Text().rfind("READONLY", 0) == 0)
        broken = true;
    return answer;
}

std::vector<RedisReply> RedisNode::Pipeline(const std::vector<RedisCommand>& commands) {
    for (const RedisCommand& command : commands)
        Send(command);
    std::vector<RedisReply> replies;
    replies.reserve(commands.size());
    for (size_t i = 0; i < commands.size(); ++i)
        replies.push_back(Receive());
    return replies;
}

RedisPool::RedisPool(RedisTopology topology, std::string password, std::chrono::milliseconds timeout)
    : topology(std::move(topology)), password(std::move(password)), timeout(timeout) {
    // The parameter of the same name has been moved from, so the member is read through this.
    if (this->topology.addresses.empty())
        throw RedisError("redis: no address to reach it at");
    // One slot map for the whole pool: each cluster connection is given a reference to it.
    if (this->topology.kind == RedisKind::Cluster)
        slots = std::make_unique<ClusterSlots>(this->topology.addresses, this->password, timeout);
}

// Defined here because the header only declares ClusterSlots, and unique_ptr needs the full type
// to delete it.
RedisPool::~RedisPool() = default;

// The connection returned last is taken first. The lock is released before Open, as connecting can
// take as long as the timeout and would hold up threads that lease or return.
RedisPool::Lease RedisPool::Acquire() {
    {
        std::lock_guard lock(mutex);
        if (!idle.empty()) {
            auto connection = std::move(idle.back());
            idle.pop_back();
            return Lease(*this, std::move(connection));
        }
    }
    return Lease(*this, Open());
}

std::unique_ptr<RedisConnection> RedisPool::Open() {
    if (topology.kind == RedisKind::Cluster)
        return std::make_unique<ClusterConnection>(*slots, password, timeout);
    bool sentinel = topology.kind == RedisKind::Sentinel;
    auto node = std::make_unique<RedisNode>(sentinel ? PrimaryFromSentinels() : topology.addresses.front(),
                                            timeout, password);
    // Sentinel may still name a primary that was just turned into a replica.
    if (sentinel && node->Run({"ROLE"}).Element(0).Text() != "master")
        throw RedisError("redis: the primary Sentinel names is not one yet");
    node->ConfirmWith(topology.confirmReplicas, topology.confirmTimeout);
    return node;
}

// The first sentinel that answers names the primary.
RedisAddress RedisPool::PrimaryFromSentinels() {
    std::string why = "no sentinel answered";
    for (const RedisAddress& sentinel : topology.addresses) {
        try {
            RedisReply primary = RedisNode(sentinel, timeout)
                                     .Run({"SENTINEL", "get-master-addr-by-name", topology.primaryName});
            // A known primary is a pair of host and port; an unknown one is nil, whose size is 0.
            if (primary.Size() == 2)
                return {primary.Element(0).Text(), static_cast<int>(primary.Element(1).Integer())};
            why = "sentinel at " + sentinel.Text() + " knows no primary " + topology.primaryName;
        } catch (const RedisError& error) {
            why = error.what();
        }
    }
    throw RedisError("redis: " + why);
}

// Leases still out are not touched by the clearing; each is judged by its own state when it comes
// back.
void RedisPool::Return(std::unique_ptr<RedisConnection> connection) {
    if (!connection)
        return;
    std::lock_guard lock(mutex);
    // One broken connection means Redis went away: the idle ones are as dead, and each would
    // fail a request before being dropped.
    if (connection->IsBroken())
        idle.clear();
    else
        idle.push_back(std::move(connection));
}
