#pragma once
// The score service's HTTP/JSON interface over its boards in Redis.
//   POST /v1/players                       {"name"}           -> {"player","token","name","shown"}
//   POST /v1/boards/B/scores (signed)      {"score","seconds","key"} -> {"best","rank","duplicate"}
//   GET  /v1/boards/B?span=all|day|week&top=N  -> {"entries":[{"rank","player","name","shown","score"}]}
//   GET  /v1/boards/B/players/P?span=...       -> {"rank","player","name","shown","score"} or 404
//   GET  /v1/health                            -> {"redis":true}
// Refusals carry {"error"}: 400 malformed, 401 unsigned, forged or stale, 404 no such route,
// 405 a route without that method, 409 replayed, 422 a score no game could reach in its play
// time, 429 over a rate limit, 503 Redis unavailable.
#include "HttpServer.h"
#include "Redis.h"
#include "RequestGuard.h"
#include "ScoreBoards.h"
#include "TrustedProxies.h"

#include <string>

struct ServiceSettings {
    std::string redisHost = "127.0.0.1";
    int redisPort = 6379;
    GuardSettings guard;
    HttpServerSettings http;
    TrustedProxies trustedProxies; // none: every request's client is its TCP peer
};

int64_t SystemSeconds();

class ScoreService {
  public:
    explicit ScoreService(const ServiceSettings& settings, WallClock now = SystemSeconds);

    bool Bind(const std::string& host, int port) { return server.Bind(host, port); }
    // Blocks, serving, until Stop.
    void Serve() { server.Serve(); }
    void Stop() { server.Stop(); }
    bool IsRunning() const { return server.IsRunning(); }

    HttpResponse Handle(const HttpRequest& request);

    static constexpr int MaxTop = 100;

  private:
    struct Route;
    HttpResponse Guarded(const Route& route, const HttpRequest& request);
    HttpResponse SignIn(const HttpRequest& request);
    HttpResponse Report(const HttpRequest& request, const std::string& board);
    // The name the boards show from now on, asked for by the player itself.
    HttpResponse Rename(const HttpRequest& request, const std::string& player);
    // Who signed the request, or why it is refused.
    std::optional<Refusal> CheckSigned(const HttpRequest& request, std::string& player);
    HttpResponse Top(const HttpRequest& request, const std::string& board);
    HttpResponse Entry(const HttpRequest& request, const std::string& board, const std::string& player);
    HttpResponse Health();

    TrustedProxies trustedProxies;
    RedisPool redis;
    ScoreBoards boards;
    RequestGuard guard;
    HttpServer server;
};
