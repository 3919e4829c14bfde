#include "clients/online/ScoresHttp.h"

#include "clients/online/ScoreProtocol.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace {
using nlohmann::json;

std::optional<json> JsonOf(const httplib::Result& result) {
    if (!result)
        return std::nullopt;
    json body = json::parse(result->body, nullptr, false);
    if (!body.is_object())
        return std::nullopt;
    return body;
}

std::string ErrorOf(const httplib::Result& result) {
    if (!result)
        return "the score service cannot be reached (" + httplib::to_string(result.error()) + ")";
    std::optional<json> body = JsonOf(result);
    std::string reason = body ? body->value("error", std::string()) : std::string();
    return "the score service answered " + std::to_string(result->status) +
           (reason.empty() ? "" : ": " + reason);
}

OnlineEntry EntryFrom(const json& entry) {
    return {entry.at("rank").get<int64_t>(), entry.at("player").get<std::string>(),
            entry.at("name").get<std::string>(), entry.at("score").get<int64_t>()};
}
} // namespace

ScoresHttp::ScoresHttp(const std::string& url, SecondsClock now)
    : client(std::make_unique<httplib::Client>(url)), now(std::move(now)) {
    client->set_connection_timeout(2);
    client->set_read_timeout(5);
    client->set_write_timeout(5);
    client->set_keep_alive(true);
}

ScoresHttp::~ScoresHttp() = default;

std::optional<OnlinePlayer> ScoresHttp::SignIn(const std::string& name, std::string& error) {
    auto result = client->Post("/v1/players", json{{"name", name}}.dump(), "application/json");
    std::optional<json> body = JsonOf(result);
    if (!result || result->status != 201 || !body) {
        error = ErrorOf(result);
        return std::nullopt;
    }
    try {
        return OnlinePlayer{body->at("player").get<std::string>(), body->at("token").get<std::string>()};
    } catch (const json::exception&) {
        error = "the score service's sign-in answer is malformed";
        return std::nullopt;
    }
}

Delivery ScoresHttp::Report(const OnlinePlayer& player, const PendingScore& score, std::string& reason) {
    using namespace score_protocol;
    std::string path = "/v1/boards/" + score.leaderboardId + "/scores";
    std::string body = json{{"score", score.score}, {"seconds", score.seconds}, {"key", score.key}}.dump();
    int64_t timestamp = now();
    std::string nonce = RandomHex(16);
    httplib::Headers headers{
        {PlayerHeader, player.id},
        {TimestampHeader, std::to_string(timestamp)},
        {NonceHeader, nonce},
        {SignatureHeader, Sign(player.token, SignedText("POST", path, timestamp, nonce, body))},
    };
    auto result = client->Post(path.c_str(), headers, body, "application/json");
    if (result && result->status == 200)
        return Delivery::Counted;
    reason = ErrorOf(result);
    if (!result || result->status == 429 || result->status >= 500 || result->status == 409)
        return Delivery::NotNow;
    std::optional<json> answer = JsonOf(result);
    if (result->status == 401 && answer && answer->value("error", std::string()) == "bad signature")
        return Delivery::UnknownPlayer;
    // A stale request is the device's clock; the rest would be refused again.
    return result->status == 401 ? Delivery::NotNow : Delivery::Refused;
}

std::optional<std::optional<OnlineEntry>> ScoresHttp::EntryOf(const std::string& leaderboardId,
                                                              const std::string& player) {
    auto result = client->Get(("/v1/boards/" + leaderboardId + "/players/" + player).c_str());
    if (result && result->status == 404)
        return std::optional<OnlineEntry>();
    std::optional<json> body = JsonOf(result);
    if (!body || result->status != 200)
        return std::nullopt;
    try {
        return std::optional<OnlineEntry>(EntryFrom(*body));
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

std::optional<std::vector<OnlineEntry>> ScoresHttp::Top(const std::string& leaderboardId, int count) {
    auto result = client->Get(("/v1/boards/" + leaderboardId + "?top=" + std::to_string(count)).c_str());
    std::optional<json> body = JsonOf(result);
    if (!body || result->status != 200)
        return std::nullopt;
    try {
        std::vector<OnlineEntry> entries;
        for (const json& entry : body->at("entries"))
            entries.push_back(EntryFrom(entry));
        return entries;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}
