/*
 * Answers the score service's HTTP requests from boards kept in Redis. Handle turns the path into
 * a Route, Answer settles unknown paths, wrong methods, health and metrics, and Guarded runs the
 * other routes inside one try block. Helpers under Guarded throw on bad input, and its catch
 * clauses turn that into a 400, or a 503 when Redis fails. Signed routes first have the guard
 * check the signature, then pass the nonce it yields on with the store call. When replays are
 * verified, a report goes to the verification queue instead of straight to the boards.
 */
#include "ScoreService.h"

#include "PlayerName.h"
#include "ScoreCeiling.h"
#include "clients/online/ScoreProtocol.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <nlohmann/json.hpp>

namespace {
using nlohmann::json;

// Thrown by the parsing helpers. Guarded sends its text to the client as the 400 reason, so write
// messages for the caller.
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
    // With exceptions turned off, malformed text parses to a discarded value. That is not an
    // object either, so one check refuses both broken JSON and valid JSON such as [1].
    json body = json::parse(request.body, nullptr, false);
    if (!body.is_object())
        throw BadRequest("the body is not a JSON object");
    return body;
}

// Picks the time span a read covers and whether it is the current or the last finished one.
// "previous-week" becomes Week with previous set, provided the board keeps weeks.
Period PeriodOf(const HttpRequest& request, const NamedBoard& named) {
    const BoardDefinition& board = *named.board;
    // A board name that carries a day already fixes its period, so a span beside it is refused
    // rather than ignored.
    if (named.day) {
        if (request.HasParam("span"))
            throw BadRequest("a daily board's day has no spans");
        return {Span::Day, false, named.day};
    }
    // Without a span the widest one the board keeps is used: all time, then week, then day.
    std::string span = request.HasParam("span") ? request.Param("span")
                       : board.allTime          ? "all"
                       : board.week             ? "week"
                                                : "day";
    // Searching back from position 0 matches only at the start of the text. The 9 below is the
    // length of "previous-".
    bool previous = span.rfind("previous-", 0) == 0;
    std::string name = previous ? span.substr(9) : span;
    // All time has no finished predecessor, so "previous-all" falls through to the refusal at the
    // end.
    if (name == "all" && board.allTime && !previous)
        return {Span::AllTime, false};
    if (name == "day" && board.day)
        return {Span::Day, previous};
    if (name == "week" && board.week)
        return {Span::Week, previous};
    throw BadRequest("span is one of this board's: all, day, week, previous-day, previous-week");
}

int NumberParam(const HttpRequest& request, const std::string& name, int fallback, int least, int most) {
    if (!request.HasParam(name))
        return fallback;
    std::string text = request.Param(name);
    int value = 0;
    // from_chars skips no spaces and stops at the first character it cannot use. "12x" therefore
    // leaves end short of the text's end and is refused, as are an empty value and one too large
    // for an int.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < least || value > most)
        throw BadRequest(name + " is " + std::to_string(least) + " to " + std::to_string(most));
    return value;
}

// Shared by Top and Entry, so a player looks the same in a page, alone and among neighbours.
json EntryJson(const BoardEntry& entry) {
    return {{"rank", entry.rank},
            {"player", entry.player},
            {"name", entry.name},
            {"shown", ShownName(entry.name, entry.player)},
            {"score", entry.score}};
}

// The test takes unsigned char because the cctype functions are undefined for negative values,
// which a plain char above 127 can be. Empty text is refused.
bool IsMadeOf(const std::string& text, size_t maxLength, bool (*allowed)(unsigned char)) {
    return !text.empty() && text.size() <= maxLength && std::all_of(text.begin(), text.end(), allowed);
}

// A colon is not allowed, which keeps the parts of Redis keys such as replay:board:player apart.
bool IsBoardId(const std::string& text) {
    return IsMadeOf(text, 64, [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// Lower-case hex only. An id with capitals matches no route and ends as a 404.
bool IsPlayerId(const std::string& text) {
    return IsMadeOf(text, 64, [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

// Gathers what the signature check needs. A protocol header that was not sent gets no entry in the
// map.
SignedRequest SignedOf(const HttpRequest& request) {
    using namespace score_protocol;
    SignedRequest signedRequest{request.method, request.path, request.body, {}};
    for (const char* header : {PlayerHeader, TimestampHeader, NonceHeader, SignatureHeader})
        if (request.HasHeader(header))
            signedRequest.headers[header] = request.Header(header);
    return signedRequest;
}

// The key becomes part of a Redis key name, so its length and characters are limited before it
// gets there. A UUID with its dashes fits.
bool IsIdempotencyKey(const std::string& key) {
    return IsMadeOf(key, 64, [](unsigned char c) { return std::isxdigit(c) || c == '-'; });
}

// Starts at 1 to step over the leading slash. "/v1/health" gives "v1" from 1 to 3 and "health"
// from 4 to 10. A trailing slash adds an empty last segment, so "/v1/health/" has three and
// matches no route.
std::vector<std::string> SegmentsOf(const std::string& path) {
    std::vector<std::string> segments;
    for (size_t at = 1; at <= path.size();) {
        size_t end = std::min(path.find('/', at), path.size());
        segments.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return segments;
}
// Host and port fill in the address for a single server; the other kinds keep the address list
// they were configured with.
RedisTopology TopologyOf(const ServiceSettings& settings) {
    RedisTopology topology = settings.redisTopology;
    if (topology.kind == RedisKind::Single)
        topology.addresses = {{settings.redisHost, settings.redisPort}};
    return topology;
}

} // namespace

// What a path names, and the one method it takes.
struct ScoreService::Route {
    // The order here must match Names below, which is indexed by these values. None is the
    // default, so an empty Route means the path was not recognised.
    enum class Kind { None, SignIn, Report, Top, Entry, Health, Metrics, Replay, Rename } kind = Kind::None;
    std::string method;
    std::string board;
    std::string player;

    // Matches on the number of segments and their fixed words, and checks ids as it goes, so the
    // handlers receive well-formed board and player ids. "/v1/boards/b1/players/ab12" has five
    // segments and becomes Entry with board b1 and player ab12.
    static Route Of(const std::string& path) {
        std::vector<std::string> s = SegmentsOf(path);
        // The metrics path has no version prefix, so it is matched before the v1 check below.
        if (s.size() == 1 && s[0] == "metrics")
            return {Kind::Metrics, "GET", {}, {}};
        if (s.size() < 2 || s[0] != "v1")
            return {};
        if (s.size() == 2 && s[1] == "players")
            return {Kind::SignIn, "POST", {}, {}};
        if (s.size() == 4 && s[1] == "players" && IsPlayerId(s[2]) && s[3] == "name")
            return {Kind::Rename, "PUT", {}, s[2]};
        if (s.size() == 2 && s[1] == "health")
            return {Kind::Health, "GET", {}, {}};
        // Gate for the board routes that follow. The size test comes before s[2] is read, as
        // two-segment paths get this far.
        if (s[1] != "boards" || s.size() < 3 || !IsBoardId(s[2]))
            return {};
        if (s.size() == 3)
            return {Kind::Top, "GET", s[2], {}};
        if (s.size() == 4 && s[3] == "scores")
            return {Kind::Report, "POST", s[2], {}};
        if (s.size() == 5 && s[3] == "players" && IsPlayerId(s[4]))
            return {Kind::Entry, "GET", s[2], s[4]};
        if (s.size() == 6 && s[3] == "players" && IsPlayerId(s[4]) && s[5] == "replay")
            return {Kind::Replay, "GET", s[2], s[4]};
        return {};
    }

    // The route's name in the metrics.
    const char* Name() const {
        static constexpr const char* Names[] = {"none",   "sign_in", "report", "top",   "entry",
                                                "health", "metrics", "replay", "rename"};
        // Catches a kind added without a name; keeping the two lists in the same order is up to
        // the editor.
        static_assert(std::size(Names) == static_cast<size_t>(Kind::Rename) + 1, "a name for every route");
        return Names[static_cast<int>(kind)];
    }
};

int64_t SystemSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Members are built in the order the header declares them, so the pool exists before the boards,
// the queue and the guard that take it. The server comes last because its handler uses the others
// through this, and for the same reason it is destroyed first.
ScoreService::ScoreService(const ServiceSettings& settings, WallClock now)
    : now(now), trustedProxies(settings.trustedProxies), catalog(settings.boards),
      redis(TopologyOf(settings), settings.redisPassword), boards(redis, now), verification(redis),
      verifyReplays(settings.verifyReplays), guard(redis, boards, settings.guard, now),
      server(
          settings.http, [this](const HttpRequest& request) { return Handle(request); },
          [](const HttpRequest& request) {
              return request.path == "/v1/health" || request.path == "/metrics";
          }) {
    if (!accessLog.Open(settings.accessLog))
        throw std::runtime_error("cannot open the access log " + settings.accessLog);
}

// Wraps every answer with timing, metrics and the access log. The metrics get the route's name
// rather than the path, so unknown paths share the label "none" instead of each adding a series.
// The steady clock keeps durations right when the system time is changed.
HttpResponse ScoreService::Handle(const HttpRequest& request) {
    auto start = std::chrono::steady_clock::now();
    Route route = Route::Of(request.path);
    HttpResponse response = Answer(route, request);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    metrics.Count(route.Name(), response.status, seconds);
    accessLog.Write(request, trustedProxies.ClientOf(request), response, seconds);
    return response;
}

// An unknown path is a 404 before the method is looked at; a known path with another method is a
// 405. Health and metrics are answered here, ahead of the address check in Guarded.
HttpResponse ScoreService::Answer(const Route& route, const HttpRequest& request) {
    if (route.kind == Route::Kind::None)
        return Refuse(404, "no such route");
    if (request.method != route.method)
        return Refuse(405, "this route takes " + route.method);
    if (route.kind == Route::Kind::Health)
        return Health();
    if (route.kind == Route::Kind::Metrics)
        return {200, metrics.Text(server.Counts()), "text/plain; version=0.0.4"};
    return Guarded(route, request);
}

// Every route but the health check counts against the address's rate limit first; a report
// counts in the script call that counts the report.
HttpResponse ScoreService::Guarded(const Route& route, const HttpRequest& request) {
    try {
        if (route.kind == Route::Kind::Report)
            return Report(request, route.board);
        if (auto refusal = guard.CheckAddress(trustedProxies.ClientOf(request)))
            return Refuse(refusal->status, refusal->reason);
        if (route.kind == Route::Kind::SignIn)
            return SignIn(request);
        if (route.kind == Route::Kind::Rename)
            return Rename(request, route.player);
        // Sign-in and renaming name no board, so the catalog is asked only after they have been
        // dealt with.
        NamedBoard board = catalog.Resolve(route.board);
        if (!board.board)
            return Refuse(404, "no such board");
        if (route.kind == Route::Kind::Replay)
            return ReplayOf(route.board, route.player);
        return route.kind == Route::Kind::Top ? Top(request, board) : Entry(request, board, route.player);
    } catch (const BadRequest& error) {
        return Refuse(400, error.what());
    } catch (const json::exception&) {
        // Reached when at() finds no such field or get() finds another type, so handlers can read
        // fields without checking each one.
        return Refuse(400, "a field is missing or has the wrong type");
    } catch (const RedisError&) {
        // Counted here once per failed request; the client gets a fixed text and not the Redis
        // error's own.
        metrics.CountRedisError();
        return Refuse(503, "the score store is unavailable");
    }
}

HttpResponse ScoreService::SignIn(const HttpRequest& request) {
    json body = BodyOf(request);
    // A missing name is passed on as an empty string, while a name that is not a string throws and
    // becomes a 400.
    NewPlayer player = boards.CreatePlayer(CleanPlayerName(body.value("name", std::string())));
    // The token is handed out in this answer and in no other one here, so the client has to keep
    // it.
    return Reply(201, {{"player", player.id},
                       {"token", player.token},
                       {"name", player.name},
                       {"shown", ShownName(player.name, player.id)}});
}

HttpResponse ScoreService::Report(const HttpRequest& request, const std::string& board) {
    using namespace score_protocol;
    std::string client = trustedProxies.ClientOf(request);
    // A report refused before its script call still counts against its address.
    auto refuse = [&](int status, const std::string& reason) {
        if (auto refusal = guard.CheckAddress(client))
            return Refuse(refusal->status, refusal->reason);
        return Refuse(status, reason);
    };
    NamedBoard named = catalog.Resolve(board);
    if (!named.board)
        return refuse(404, "no such board");
    if (std::string refusal = DailyRefusal(named); !refusal.empty())
        return refuse(422, refusal);
    std::string player, nonce;
    // Fills in player and nonce. The score is credited to the player who signed, never to one
    // named in the body.
    if (auto refusal = guard.CheckSignature(SignedOf(request), player, nonce))
        return refuse(refusal->status, refusal->reason);
    int64_t score = 0;
    double seconds = 0;
    std::string key;
    // Caught here rather than in Guarded, so that a malformed body also goes through refuse and
    // counts against the address.
    try {
        json body = BodyOf(request);
        score = body.at("score").get<int64_t>();
        seconds = body.at("seconds").get<double>();
        key = body.at("key").get<std::string>();
    } catch (const std::exception&) {
        return refuse(400, "the body is {\"score\", \"seconds\", \"key\"}");
    }
    if (!IsIdempotencyKey(key))
        return refuse(400, "key is up to 64 hex digits and dashes");
    if (!score_ceiling::IsReachable(score, seconds))
        return refuse(422, "no game reaches that score in that time");
    // From here a verified service queues the report, and the boards see it when a verifier's
    // verdict is counted.
    if (verifyReplays)
        return Verified(request, board, player, score, key, guard.ChecksFor(nonce, client));
    ReportOutcome outcome =
        boards.Report(*named.board, player, score, key, guard.ChecksFor(nonce, client), named.day);
    // Uses Refuse and not refuse, because the script call has already counted this report against
    // its address.
    if (outcome.status != 200)
        return Refuse(outcome.status, outcome.refusal);
    return Reply(200, {{"best", outcome.best}, {"rank", outcome.rank}, {"duplicate", outcome.duplicate}});
}

std::string ScoreService::DailyRefusal(const NamedBoard& named) const {
    if (!named.board->daily)
        return "";
    std::string id = named.board->id;
    // The daily board's plain id can be read but takes no reports, so the answer spells out the
    // form of a day's id.
    if (!named.day)
        return "a report of the daily course goes to its day's board, " + id + "-YYYY-MM-DD";
    int64_t at = now();
    // The second test looks 900 seconds back. At 00:10 UTC that is 23:55 the day before, so both
    // days are open; from 00:15:00 on it falls on today as well and yesterday is closed.
    if (*named.day == UtcDate::OfSeconds(at) || *named.day == UtcDate::OfSeconds(at - DailyGraceSeconds))
        return "";
    return "the daily course of " + named.day->ToString() + " takes no more reports: today's does, and " +
           "yesterday's for " + std::to_string(DailyGraceSeconds / 60) + " minutes past midnight UTC";
}

// The report waits for a verifier; sent again, it answers how that went.
HttpResponse ScoreService::Verified(const HttpRequest& request, const std::string& board,
                                    const std::string& player, int64_t score, const std::string& key,
                                    const ReportChecks& checks) {
    // Report has parsed this same body already; it is read again here for the replay alone.
    json body = BodyOf(request);
    if (!body.contains("replay") || !body["replay"].is_string())
        return Refuse(422, "a report carries the replay of its game");
    std::optional<std::string> replay = score_protocol::FromBase64(body["replay"].get<std::string>());
    if (!replay || replay->empty())
        return Refuse(400, "replay is the game's replay in base64");
    // The submit script claims the nonce but does not count the address, so that is done here
    // before anything is queued.
    if (auto refusal = guard.CheckAddress(checks.address))
        return Refuse(refusal->status, refusal->reason);
    ReportStatus status = verification.Submit(board, player, score, key, *replay, checks);
    switch (status.state) {
    case ReportState::Replayed:
        return Refuse(409, "replayed request");
    // New and pending reports get the same answer. The client sends the report again, with the
    // same key, until a verdict comes back.
    case ReportState::New:
    case ReportState::Pending:
        return Reply(202, {{"pending", true}});
    case ReportState::Refused:
        return Refuse(422, "the replay was refused: " + status.reason);
    case ReportState::Counted:
        break;
    }
    // No rank is given, as a verdict stores just the best score. Duplicate is true because the
    // counting happened before this request.
    return Reply(200, {{"best", status.best}, {"duplicate", true}});
}

HttpResponse ScoreService::ReplayOf(const std::string& board, const std::string& player) {
    std::optional<std::string> replay = verification.ReplayOf(board, player);
    if (!replay)
        return Refuse(404, "no replay of a counted score");
    // Sent as the raw replay bytes, not in the base64 form in which it was reported.
    return {200, *replay, "application/octet-stream"};
}

HttpResponse ScoreService::Rename(const HttpRequest& request, const std::string& player) {
    std::string signer, nonce;
    if (auto refusal = guard.CheckSignature(SignedOf(request), signer, nonce))
        return Refuse(refusal->status, refusal->reason);
    // The signature says who is asking and the path whom to rename; both must be the same player.
    if (signer != player)
        return Refuse(403, "a player renames only itself");
    std::string name = CleanPlayerName(BodyOf(request).at("name").get<std::string>());
    // Guarded has already counted the address, so no client is passed with the nonce.
    if (!boards.Rename(player, name, guard.ChecksFor(nonce, {})))
        return Refuse(409, "replayed request");
    return Reply(200, {{"name", name}, {"shown", ShownName(name, player)}});
}

HttpResponse ScoreService::Top(const HttpRequest& request, const NamedBoard& board) {
    int count = NumberParam(request, "top", 10, 1, MaxTop);
    int start = NumberParam(request, "start", 0, 0, 1'000'000'000);
    BoardPage page = boards.Top(*board.board, PeriodOf(request, board), start, count);
    // Created as an array so that an empty page is written as [] and not null.
    json entries = json::array();
    for (const BoardEntry& entry : page.entries)
        entries.push_back(EntryJson(entry));
    return Reply(200, {{"entries", entries}, {"next", page.next ? json(*page.next) : json(nullptr)}});
}

HttpResponse ScoreService::Entry(const HttpRequest& request, const NamedBoard& board,
                                 const std::string& player) {
    int around = NumberParam(request, "around", 0, 0, MaxAround);
    std::vector<BoardEntry> neighbours;
    std::optional<BoardEntry> entry =
        boards.EntryOf(*board.board, PeriodOf(request, board), player, around, neighbours);
    if (!entry)
        return Refuse(404, "no score yet");
    json answer = EntryJson(*entry);
    // The field is left out unless neighbours were asked for. If they were and there are none, it
    // is an empty list.
    if (around > 0) {
        answer["around"] = json::array();
        for (const BoardEntry& neighbour : neighbours)
            answer["around"].push_back(EntryJson(neighbour));
    }
    return Reply(200, answer);
}

// Has its own catch because Answer calls it outside Guarded. A failed connection or PING is
// counted as a Redis error and answered with 503.
HttpResponse ScoreService::Health() {
    try {
        redis.Acquire()->Run({"PING"});
        return Reply(200, {{"redis", true}});
    } catch (const RedisError&) {
        metrics.CountRedisError();
        return Reply(503, {{"redis", false}});
    }
}
