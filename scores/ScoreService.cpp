#include "ScoreService.h"

#include "PlayerName.h"
#include "ScoreCeiling.h"
#include "clients/online/ScoreProtocol.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>

namespace {
using nlohmann::json;

struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

HttpResponse Reply(int status, const json& body) {
    return {status, body.dump()};
}

HttpResponse Refuse(int status, const std::string& reason) {
    return Reply(status, {{"error", reason}});
}

json BodyOf(const HttpRequest& request) {
    json body = json::parse(request.body, nullptr, false);
    if (!body.is_object())
        throw BadRequest("the body is not a JSON object");
    return body;
}

Span SpanOf(const HttpRequest& request) {
    std::string span = request.HasParam("span") ? request.Param("span") : "all";
    if (span == "all")
        return Span::AllTime;
    if (span == "day")
        return Span::Day;
    if (span == "week")
        return Span::Week;
    throw BadRequest("span is all, day or week");
}

json EntryJson(const BoardEntry& entry) {
    return {{"rank", entry.rank},
            {"player", entry.player},
            {"name", entry.name},
            {"shown", ShownName(entry.name, entry.player)},
            {"score", entry.score}};
}

bool IsMadeOf(const std::string& text, size_t maxLength, bool (*allowed)(unsigned char)) {
    return !text.empty() && text.size() <= maxLength && std::all_of(text.begin(), text.end(), allowed);
}

bool IsBoardId(const std::string& text) {
    return IsMadeOf(text, 64, [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

bool IsPlayerId(const std::string& text) {
    return IsMadeOf(text, 64, [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

bool IsIdempotencyKey(const std::string& key) {
    return IsMadeOf(key, 64, [](unsigned char c) { return std::isxdigit(c) || c == '-'; });
}

std::vector<std::string> SegmentsOf(const std::string& path) {
    std::vector<std::string> segments;
    for (size_t at = 1; at <= path.size();) {
        size_t end = std::min(path.find('/', at), path.size());
        segments.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return segments;
}
} // namespace

// What a path names, and the one method it takes.
struct ScoreService::Route {
    enum class Kind { None, SignIn, Rename, Report, Top, Entry, Health } kind = Kind::None;
    std::string method;
    std::string board;
    std::string player;

    static Route Of(const std::string& path) {
        std::vector<std::string> s = SegmentsOf(path);
        if (s.size() < 2 || s[0] != "v1")
            return {};
        if (s.size() == 2 && s[1] == "players")
            return {Kind::SignIn, "POST", {}, {}};
        if (s.size() == 2 && s[1] == "health")
            return {Kind::Health, "GET", {}, {}};
        if (s.size() == 4 && s[1] == "players" && IsPlayerId(s[2]) && s[3] == "name")
            return {Kind::Rename, "POST", {}, s[2]};
        if (s[1] != "boards" || s.size() < 3 || !IsBoardId(s[2]))
            return {};
        if (s.size() == 3)
            return {Kind::Top, "GET", s[2], {}};
        if (s.size() == 4 && s[3] == "scores")
            return {Kind::Report, "POST", s[2], {}};
        if (s.size() == 5 && s[3] == "players" && IsPlayerId(s[4]))
            return {Kind::Entry, "GET", s[2], s[4]};
        return {};
    }
};

int64_t SystemSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

ScoreService::ScoreService(const ServiceSettings& settings, WallClock now)
    : trustedProxies(settings.trustedProxies), redis(settings.redisHost, settings.redisPort),
      boards(redis, now), guard(redis, boards, settings.guard, now),
      server(
          settings.http, [this](const HttpRequest& request) { return Handle(request); },
          [](const HttpRequest& request) { return request.path == "/v1/health"; }) {}

HttpResponse ScoreService::Handle(const HttpRequest& request) {
    Route route = Route::Of(request.path);
    if (route.kind == Route::Kind::None)
        return Refuse(404, "no such route");
    if (request.method != route.method)
        return Refuse(405, "this route takes " + route.method);
    if (route.kind == Route::Kind::Health)
        return Health();
    return Guarded(route, request);
}

// Every route but the health check counts against the address's rate limit first.
HttpResponse ScoreService::Guarded(const Route& route, const HttpRequest& request) {
    try {
        if (auto refusal = guard.CheckAddress(trustedProxies.ClientOf(request)))
            return Refuse(refusal->status, refusal->reason);
        switch (route.kind) {
        case Route::Kind::SignIn:
            return SignIn(request);
        case Route::Kind::Rename:
            return Rename(request, route.player);
        case Route::Kind::Report:
            return Report(request, route.board);
        case Route::Kind::Top:
            return Top(request, route.board);
        case Route::Kind::Entry:
            return Entry(request, route.board, route.player);
        default:
            return Refuse(404, "no such route");
        }
    } catch (const BadRequest& error) {
        return Refuse(400, error.what());
    } catch (const json::exception&) {
        return Refuse(400, "a field is missing or has the wrong type");
    } catch (const RedisError&) {
        return Refuse(503, "the score store is unavailable");
    }
}

HttpResponse ScoreService::SignIn(const HttpRequest& request) {
    json body = BodyOf(request);
    NewPlayer player = boards.CreatePlayer(CleanPlayerName(body.value("name", std::string())));
    return Reply(201, {{"player", player.id},
                       {"token", player.token},
                       {"name", player.name},
                       {"shown", ShownName(player.name, player.id)}});
}

std::optional<Refusal> ScoreService::CheckSigned(const HttpRequest& request, std::string& player) {
    using namespace score_protocol;
    SignedRequest signedRequest{request.method, request.path, request.body, {}};
    for (const char* header : {PlayerHeader, TimestampHeader, NonceHeader, SignatureHeader})
        if (request.HasHeader(header))
            signedRequest.headers[header] = request.Header(header);
    return guard.CheckSigned(signedRequest, player);
}

HttpResponse ScoreService::Rename(const HttpRequest& request, const std::string& renamed) {
    std::string player;
    if (auto refusal = CheckSigned(request, player))
        return Refuse(refusal->status, refusal->reason);
    if (player != renamed)
        return Refuse(403, "a player renames only itself");
    std::string name = CleanPlayerName(BodyOf(request).value("name", std::string()));
    boards.Rename(player, name);
    return Reply(200, {{"name", name}});
}

HttpResponse ScoreService::Report(const HttpRequest& request, const std::string& board) {
    std::string player;
    if (auto refusal = CheckSigned(request, player))
        return Refuse(refusal->status, refusal->reason);
    json body = BodyOf(request);
    int64_t score = body.at("score").get<int64_t>();
    double seconds = body.at("seconds").get<double>();
    std::string key = body.at("key").get<std::string>();
    if (!IsIdempotencyKey(key))
        throw BadRequest("key is up to 64 hex digits and dashes");
    if (!score_ceiling::IsReachable(score, seconds))
        return Refuse(422, "no game reaches that score in that time");
    ReportOutcome outcome = boards.Report(board, player, score, key);
    return Reply(200, {{"best", outcome.best}, {"rank", outcome.rank}, {"duplicate", outcome.duplicate}});
}

HttpResponse ScoreService::Top(const HttpRequest& request, const std::string& board) {
    int count = 10;
    if (request.HasParam("top")) {
        count = std::atoi(request.Param("top").c_str());
        if (count < 1 || count > MaxTop)
            throw BadRequest("top is 1 to " + std::to_string(MaxTop));
    }
    json entries = json::array();
    for (const BoardEntry& entry : boards.Top(board, SpanOf(request), count))
        entries.push_back(EntryJson(entry));
    return Reply(200, {{"entries", entries}});
}

HttpResponse ScoreService::Entry(const HttpRequest& request, const std::string& board,
                                 const std::string& player) {
    std::optional<BoardEntry> entry = boards.EntryOf(board, SpanOf(request), player);
    if (!entry)
        return Refuse(404, "no score yet");
    return Reply(200, EntryJson(*entry));
}

HttpResponse ScoreService::Health() {
    try {
        redis.Acquire()->Run({"PING"});
        return Reply(200, {{"redis", true}});
    } catch (const RedisError&) {
        return Reply(503, {{"redis", false}});
    }
}
