#pragma once
// The score service's HTTP/JSON interface over its boards in Redis.
//   POST /v1/players                       {"name"}           -> {"player","token","name","shown"}
//   PUT  /v1/players/P/name (signed by P)  {"name"}                  -> {"name","shown"}
//   POST /v1/boards/B/scores (signed)      {"score","seconds","key"} -> {"best","rank","duplicate"}
//   GET  /v1/boards/B?span=S&top=N&start=K     -> {"entries":[{"rank","player","name","shown","score"}],
//                                                  "next": where the next page starts, or null}
//   GET  /v1/boards/B/players/P?span=S&around=N -> {"rank","player","name","shown","score","around":[...]}
//   S is all, day, week, previous-day or previous-week (the last finished one) of the spans B keeps.
//   A daily board D (the daily course's) is one board a UTC day, D-YYYY-MM-DD: a report goes to
//   today's, or to yesterday's for a few minutes past midnight; any day's reads as B, and D itself
//   reads as a board of the day span.
//   GET  /v1/boards/B/players/P/replay         -> the replay of the player's best (verified services)
// With --verify-replays a report also carries "replay" (base64) and is answered 202
// {"pending":true} until a verifier has played it; sent again, 200 {"best","duplicate":true}
// once counted, or 422 with the reason it was refused.
//   GET  /v1/health                            -> {"redis":true}, 503 {"redis":false} when Redis fails
//   GET  /metrics                              -> the Prometheus text format (ServiceMetrics)
// Refusals carry {"error"}: 400 malformed, 401 unsigned, forged or stale, 404 no such route or board,
// 403 another player's name, 405 a route without that method, 409 replayed, 422 a score no game could reach
// in its play time, 429 over a rate limit, 503 Redis unavailable.
#include "AccessLog.h"
#include "HttpServer.h"
#include "Redis.h"
#include "RequestGuard.h"
#include "ScoreBoards.h"
#include "ServiceMetrics.h"
#include "TrustedProxies.h"
#include "VerificationQueue.h"

#include <string>

struct ServiceSettings {
    // A report with its replay: a long game's replay in base64 with room to spare. The game sends
    // replays whether or not this service plays them.
    static constexpr size_t MaxReportBytes = 256 << 10;

    std::string redisHost = "127.0.0.1";
    int redisPort = 6379;
    std::string redisPassword; // sent by AUTH when set; never logged
    GuardSettings guard;
    HttpServerSettings http{.maxBodyBytes = MaxReportBytes};
    TrustedProxies trustedProxies; // none: every request's client is its TCP peer
    BoardCatalog boards = BoardCatalog::Game();
    std::string accessLog = "off"; // as AccessLog::Open takes it
    // Reports carry their replays and are counted once a verifier has played them.
    bool verifyReplays = false;
    // A cluster's nodes or the sentinels, in place of redisHost and redisPort.
    RedisTopology redisTopology;
};

int64_t SystemSeconds();

class ScoreService {
  public:
    // Throws std::runtime_error when the access log cannot be opened.
    explicit ScoreService(const ServiceSettings& settings, WallClock now = SystemSeconds);

    bool Bind(const std::string& host, int port) { return server.Bind(host, port); }
    // Blocks, serving, until Stop.
    void Serve() { server.Serve(); }
    void Stop() { server.Stop(); }
    bool IsRunning() const { return server.IsRunning(); }

    HttpResponse Handle(const HttpRequest& request);

    static constexpr int MaxTop = 100;
    static constexpr int MaxAround = 25;
    // How long past midnight yesterday's daily course still takes reports: a game begun before
    // midnight ends and is sent after it.
    static constexpr int64_t DailyGraceSeconds = 15 * 60;

  private:
    struct Route;
    HttpResponse Answer(const Route& route, const HttpRequest& request);
    HttpResponse Guarded(const Route& route, const HttpRequest& request);
    HttpResponse SignIn(const HttpRequest& request);
    HttpResponse Report(const HttpRequest& request, const std::string& board);
    // Why a report to a daily board's day is refused; empty when the day takes reports now.
    std::string DailyRefusal(const NamedBoard& named) const;
    HttpResponse Rename(const HttpRequest& request, const std::string& player);
    HttpResponse Top(const HttpRequest& request, const NamedBoard& board);
    HttpResponse Entry(const HttpRequest& request, const NamedBoard& board, const std::string& player);
    HttpResponse Health();
    HttpResponse Verified(const HttpRequest& request, const std::string& board, const std::string& player,
                          int64_t score, const std::string& key, const ReportChecks& checks);
    HttpResponse ReplayOf(const std::string& board, const std::string& player);

    WallClock now;
    TrustedProxies trustedProxies;
    BoardCatalog catalog;
    ServiceMetrics metrics;
    AccessLog accessLog;
    RedisPool redis;
    ScoreBoards boards;
    VerificationQueue verification;
    bool verifyReplays;
    RequestGuard guard;
    HttpServer server;
};
