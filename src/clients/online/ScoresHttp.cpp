#include "clients/online/ScoresHttp.h"

#include "clients/online/ScoreProtocol.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

ScoresHttp::ScoresHttp(ServiceAddress address, SecondsClock now, std::chrono::milliseconds requestTime)
    : http(std::move(address), requestTime), now(std::move(now)) {}

std::optional<OnlinePlayer> ScoresHttp::SignIn(const std::string& name, std::string& error) {
    return ReadSignInAnswer(http.Send("POST", "/v1/players", {}, json{{"name", name}}.dump()), error);
}

HttpOutcome ScoresHttp::SendSigned(const std::string& method, const OnlinePlayer& player,
                                   const std::string& path, const std::string& body) {
    using namespace score_protocol;
    int64_t timestamp = now();
    std::string nonce = RandomHex(16);
    HttpClient::Headers headers{
        {PlayerHeader, player.id},
        {TimestampHeader, std::to_string(timestamp)},
        {NonceHeader, nonce},
        {SignatureHeader, Sign(player.token, SignedText(method, path, timestamp, nonce, body))},
    };
    return http.Send(method, path, headers, body);
}

Delivery ScoresHttp::Report(const OnlinePlayer& player, const PendingScore& score, std::string& reason) {
    json fields{{"score", score.score}, {"seconds", score.seconds}, {"key", score.key}};
    if (!score.replay.empty())
        fields["replay"] = score_protocol::Base64(score.replay);
    std::string body = fields.dump();
    return ReadReportAnswer(SendSigned("POST", player, "/v1/boards/" + score.leaderboardId + "/scores", body),
                            reason);
}

std::optional<std::string> ScoresHttp::Rename(const OnlinePlayer& player, const std::string& name,
                                              std::string& error) {
    return ReadRenameAnswer(
        SendSigned("PUT", player, "/v1/players/" + player.id + "/name", json{{"name", name}}.dump()), error);
}

std::optional<std::optional<OnlineEntry>> ScoresHttp::EntryOf(const std::string& leaderboardId,
                                                              const std::string& player) {
    return ReadEntryAnswer(http.Send("GET", "/v1/boards/" + leaderboardId + "/players/" + player));
}

std::optional<std::vector<OnlineEntry>> ScoresHttp::Top(const std::string& leaderboardId, int count) {
    return ReadTopAnswer(http.Send("GET", "/v1/boards/" + leaderboardId + "?top=" + std::to_string(count)));
}
