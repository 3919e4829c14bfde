#include "ScoreService.h"

#include "PlayerName.h"
#include "ScoreCeiling.h"
#include "platform/online/ScoreProtocol.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <sys/socket.h>

namespace {
using nlohmann::json;

constexpr const char* Board = R"(/v1/boards/([A-Za-z0-9_-]{1,64}))";
constexpr const char* Player = R"(/players/([0-9a-f]{1,64}))";

struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Reply(httplib::Response& response, int status, const json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& response, int status, const std::string& reason) {
    Reply(response, status, {{"error", reason}});
}

json BodyOf(const httplib::Request& request) {
    json body = json::parse(request.body, nullptr, false);
    if (!body.is_object())
        throw BadRequest("the body is not a JSON object");
    return body;
}

Span SpanOf(const httplib::Request& request) {
    std::string span = request.has_param("span") ? request.get_param_value("span") : "all";
    if (span == "all")
        return Span::AllTime;
    if (span == "day")
        return Span::Day;
    if (span == "week")
        return Span::Week;
    throw BadRequest("span is all, day or week");
}

json EntryJson(const BoardEntry& entry) {
    return {{"rank", entry.rank}, {"player", entry.player}, {"name", entry.name}, {"score", entry.score}};
}

bool IsIdempotencyKey(const std::string& key) {
    return !key.empty() && key.size() <= 64 &&
           key.find_first_not_of("0123456789abcdefABCDEF-") == std::string::npos;
}
} // namespace

int64_t SystemSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

ScoreService::ScoreService(const ServiceSettings& settings, WallClock now)
    : redis(settings.redisHost, settings.redisPort), boards(redis, now),
      guard(redis, boards, settings.guard, now) {
    using namespace std::placeholders;
    server.set_payload_max_length(4096);
    server.new_task_queue = [threads = settings.threads] { return new httplib::ThreadPool(threads); };
    server.set_keep_alive_max_count(1000);
    server.set_socket_options([this](socket_t socket) {
        httplib::default_socket_options(socket);
        listeningSocket = socket;
    });
    server.Post("/v1/players", Guarded(std::bind(&ScoreService::SignIn, this, _1, _2)));
    server.Post(std::string(Board) + "/scores", Guarded(std::bind(&ScoreService::Report, this, _1, _2)));
    server.Get(Board, Guarded(std::bind(&ScoreService::Top, this, _1, _2)));
    server.Get(std::string(Board) + Player, Guarded(std::bind(&ScoreService::Entry, this, _1, _2)));
    server.Get("/v1/health", std::bind(&ScoreService::Health, this, _1, _2));
}

bool ScoreService::Bind(const std::string& host, int port) {
    if (!server.bind_to_port(host.c_str(), port))
        return false;
    // The library listens with a backlog of 5: a burst of new players would wait out SYN retries.
    return ::listen(listeningSocket, ListenBacklog) == 0;
}

// Every route but the health check counts against the address's rate limit first.
ScoreService::Handler ScoreService::Guarded(Handler handler) {
    return [this, handler](const httplib::Request& request, httplib::Response& response) {
        try {
            if (auto refusal = guard.CheckAddress(request.remote_addr))
                return Refuse(response, refusal->status, refusal->reason);
            handler(request, response);
        } catch (const BadRequest& error) {
            Refuse(response, 400, error.what());
        } catch (const json::exception&) {
            Refuse(response, 400, "a field is missing or has the wrong type");
        } catch (const RedisError&) {
            Refuse(response, 503, "the score store is unavailable");
        }
    };
}

void ScoreService::SignIn(const httplib::Request& request, httplib::Response& response) {
    json body = BodyOf(request);
    NewPlayer player = boards.CreatePlayer(CleanPlayerName(body.value("name", std::string())));
    Reply(response, 201, {{"player", player.id}, {"token", player.token}, {"name", player.name}});
}

void ScoreService::Report(const httplib::Request& request, httplib::Response& response) {
    using namespace score_protocol;
    SignedRequest signedRequest{request.method, request.path, request.body, {}};
    for (const char* header : {PlayerHeader, TimestampHeader, NonceHeader, SignatureHeader})
        if (request.has_header(header))
            signedRequest.headers[header] = request.get_header_value(header);
    std::string player;
    if (auto refusal = guard.CheckSigned(signedRequest, player))
        return Refuse(response, refusal->status, refusal->reason);
    json body = BodyOf(request);
    int64_t score = body.at("score").get<int64_t>();
    double seconds = body.at("seconds").get<double>();
    std::string key = body.at("key").get<std::string>();
    if (!IsIdempotencyKey(key))
        throw BadRequest("key is up to 64 hex digits and dashes");
    if (!score_ceiling::IsReachable(score, seconds))
        return Refuse(response, 422, "no game reaches that score in that time");
    ReportOutcome outcome = boards.Report(request.matches[1].str(), player, score, key);
    Reply(response, 200, {{"best", outcome.best}, {"rank", outcome.rank}, {"duplicate", outcome.duplicate}});
}

void ScoreService::Top(const httplib::Request& request, httplib::Response& response) {
    int count = 10;
    if (request.has_param("top")) {
        count = std::atoi(request.get_param_value("top").c_str());
        if (count < 1 || count > MaxTop)
            throw BadRequest("top is 1 to " + std::to_string(MaxTop));
    }
    json entries = json::array();
    for (const BoardEntry& entry : boards.Top(request.matches[1].str(), SpanOf(request), count))
        entries.push_back(EntryJson(entry));
    Reply(response, 200, {{"entries", entries}});
}

void ScoreService::Entry(const httplib::Request& request, httplib::Response& response) {
    std::optional<BoardEntry> entry =
        boards.EntryOf(request.matches[1].str(), SpanOf(request), request.matches[2].str());
    if (!entry)
        return Refuse(response, 404, "no score yet");
    Reply(response, 200, EntryJson(*entry));
}

void ScoreService::Health(const httplib::Request&, httplib::Response& response) {
    try {
        redis.Acquire()->Run({"PING"});
        Reply(response, 200, {{"redis", true}});
    } catch (const RedisError&) {
        Reply(response, 503, {{"redis", false}});
    }
}
