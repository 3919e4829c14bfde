#pragma once
// The score service's HTTP/JSON interface over its boards in Redis.
//   POST /v1/players                       {"name"}            -> {"player","token","name"}
//   POST /v1/boards/B/scores (signed)      {"score","seconds","key"} -> {"best","rank","duplicate"}
//   GET  /v1/boards/B?span=all|day|week&top=N                  ->
//   {"entries":[{"rank","player","name","score"}]} GET  /v1/boards/B/players/P?span=... ->
//   {"rank","player","name","score"} or 404 GET  /v1/health                                            ->
//   {"redis":true}
// Refusals carry {"error"}: 400 malformed, 401 unsigned, forged or stale, 409 replayed,
// 422 a score no game could reach in its play time, 429 over a rate limit, 503 Redis unavailable.
#include "Redis.h"
#include "RequestGuard.h"
#include "ScoreBoards.h"

#include <httplib.h>
#include <string>

struct ServiceSettings {
    std::string redisHost = "127.0.0.1";
    int redisPort = 6379;
    GuardSettings guard;
    // A kept-alive connection holds a thread, so there are as many as the clients served at once.
    int threads = 64;
};

int64_t SystemSeconds();

class ScoreService {
  public:
    explicit ScoreService(const ServiceSettings& settings, WallClock now = SystemSeconds);

    bool Bind(const std::string& host, int port);
    // Blocks, serving, until Stop.
    bool Serve() { return server.listen_after_bind(); }
    void Stop() { server.stop(); }
    bool IsRunning() const { return server.is_running(); }

    static constexpr int MaxTop = 100;
    static constexpr int ListenBacklog = 1024;

  private:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    Handler Guarded(Handler handler);
    void SignIn(const httplib::Request& request, httplib::Response& response);
    void Report(const httplib::Request& request, httplib::Response& response);
    void Top(const httplib::Request& request, httplib::Response& response);
    void Entry(const httplib::Request& request, httplib::Response& response);
    void Health(const httplib::Request& request, httplib::Response& response);

    int listeningSocket = -1;
    RedisPool redis;
    ScoreBoards boards;
    RequestGuard guard;
    httplib::Server server;
};
