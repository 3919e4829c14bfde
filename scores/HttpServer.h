#pragma once
// The service's own HTTP/1.1 server. One thread waits on every connection with epoll and only a
// whole request reaches a handler thread, so a kept-alive connection between requests, or a client
// that trickles its request, costs a socket and a buffer, never a thread. A request has one
// deadline for its whole head and body, from its first byte, that no trickle can extend; a
// kept-alive connection waiting for its next request has one of its own, and so has an answer the
// client does not read. At the connection bound a new connection pushes out the oldest idle one,
// else the oldest still sending its request, so a health probe always gets in.
#include "HttpMessage.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class HandlerPool;

struct HttpServerSettings {
    int handlerThreads = 64; // each waits on Redis for one request at a time
    int maxConnections = 10000;
    std::chrono::milliseconds requestTimeout{10000}; // a request's head and body, and its answer's sending
    std::chrono::milliseconds idleTimeout{60000};    // a kept-alive connection between requests
    size_t maxHeadBytes = 8192;
    size_t maxBodyBytes = 4096;
};

struct HttpServerCounts {
    std::atomic<int64_t> open{0};
    std::atomic<int64_t> accepted{0};
    std::atomic<int64_t> evicted{0};  // pushed out at the bound by a newer connection
    std::atomic<int64_t> timedOut{0}; // a request, or the sending of its answer, past its deadline
    std::atomic<int64_t> refused{0};  // closed at once: no connection could make room, or no descriptor left
};

class HttpServer {
  public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    // Urgent requests jump the queue of those waiting for a handler thread.
    using Urgency = std::function<bool(const HttpRequest&)>;

    HttpServer(HttpServerSettings settings, Handler handler, Urgency isUrgent);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // False with errno set when the address cannot be listened on.
    bool Bind(const std::string& host, int port);
    // Blocks, serving, until Stop.
    void Serve();
    // From any thread.
    void Stop();
    bool IsRunning() const { return running; }
    const HttpServerCounts& Counts() const { return counts; }

    static constexpr int ListenBacklog = 1024;

  private:
    struct Connection;
    struct Answer {
        Connection* connection;
        std::string bytes;
        bool close;
    };
    using Queue = std::list<Connection*>;

    void Accept();
    bool MakeRoom();
    void OnEvents(Connection& connection, uint32_t events);
    bool Receive(Connection& connection);
    void Advance(Connection& connection);
    void Dispatch(Connection& connection);
    void Answered(Answer answer);
    void StartWriting(Connection& connection, std::string bytes, bool close);
    void Flush(Connection& connection);
    void Arm(Connection& connection, uint32_t events);
    void MoveTo(Connection& connection, Queue* queue, std::chrono::milliseconds timeout);
    void Close(Connection& connection);
    void CloseExpired();
    void TakeAnswers();

    HttpServerSettings settings;
    Handler handler;
    Urgency isUrgent;
    int listener = -1;
    int epoll = -1;
    int wake = -1;
    int spareDescriptor = -1; // given up to accept and close a connection when none is left
    std::atomic<bool> running{false};
    std::atomic<bool> stopping{false};
    HttpServerCounts counts;

    // Owned by the loop thread. A connection is in the queue of what it waits for, in deadline
    // order, or in none while a handler has its request.
    std::unordered_map<Connection*, std::unique_ptr<Connection>> connections;
    std::vector<std::unique_ptr<Connection>> closed; // freed after the events that may name them
    Queue idle, reading, writing;
    std::unique_ptr<HandlerPool> pool;

    std::mutex answersMutex;
    std::vector<Answer> answers;
};
