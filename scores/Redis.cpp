#include "Redis.h"

#include <hiredis/hiredis.h>
#include <utility>

RedisReply::RedisReply(redisReply* reply)
    : owner(reply, [](redisReply* r) { freeReplyObject(r); }), reply(reply) {}

RedisReply::RedisReply(std::shared_ptr<redisReply> owner, redisReply* element)
    : owner(std::move(owner)), reply(element) {}

bool RedisReply::IsNil() const {
    return reply->type == REDIS_REPLY_NIL;
}
bool RedisReply::IsError() const {
    return reply->type == REDIS_REPLY_ERROR;
}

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
    return {};
}

size_t RedisReply::Size() const {
    return reply->type == REDIS_REPLY_ARRAY ? reply->elements : 0;
}

RedisReply RedisReply::Element(size_t index) const {
    if (index >= Size())
        throw RedisError("redis: reply has too few elements");
    return RedisReply(owner, reply->element[index]);
}

RedisConnection::RedisConnection(const std::string& host, int port, std::chrono::milliseconds timeout,
                                 const std::string& password) {
    timeval limit{static_cast<time_t>(timeout.count() / 1000),
                  static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
    context = redisConnectWithTimeout(host.c_str(), port, limit);
    if (!context || context->err) {
        std::string why = context ? context->errstr : "out of memory";
        redisFree(context);
        context = nullptr;
        throw RedisError("redis at " + host + ":" + std::to_string(port) + ": " + why);
    }
    redisSetTimeout(context, limit);
    try {
        if (!password.empty())
            Run({"AUTH", password}); // Redis's refusal names no password
    } catch (const RedisError&) {
        redisFree(std::exchange(context, nullptr));
        throw;
    }
}

RedisConnection::~RedisConnection() {
    redisFree(context);
}

void RedisConnection::Append(const RedisCommand& command) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const std::string& part : command) {
        argv.push_back(part.data());
        lengths.push_back(part.size());
    }
    redisAppendCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data());
}

RedisReply RedisConnection::NextReply() {
    void* reply = nullptr;
    if (redisGetReply(context, &reply) != REDIS_OK || !reply) {
        broken = true;
        throw RedisError(std::string("redis: ") + (context->err ? context->errstr : "no reply"));
    }
    return RedisReply(static_cast<redisReply*>(reply));
}

RedisReply RedisConnection::Run(const RedisCommand& command) {
    Append(command);
    RedisReply reply = NextReply();
    if (reply.IsError())
        throw RedisError("redis: " + reply.Text());
    return reply;
}

std::vector<RedisReply> RedisConnection::Pipeline(const std::vector<RedisCommand>& commands) {
    for (const RedisCommand& command : commands)
        Append(command);
    std::vector<RedisReply> replies;
    replies.reserve(commands.size());
    for (size_t i = 0; i < commands.size(); ++i)
        replies.push_back(NextReply());
    return replies;
}

RedisPool::Lease RedisPool::Acquire() {
    {
        std::lock_guard lock(mutex);
        if (!idle.empty()) {
            auto connection = std::move(idle.back());
            idle.pop_back();
            return Lease(*this, std::move(connection));
        }
    }
    return Lease(*this, std::make_unique<RedisConnection>(host, port, timeout, password));
}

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
