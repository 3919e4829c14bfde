/*
 * Turns the game's calls into HTTP requests, hands them to the transport and returns without
 * waiting. When the transport delivers an outcome, the callback reads it with the matching
 * function of ScoreAnswers.h and passes the result to done. Report and Rename act for a player and
 * go through SendSigned; sign-in, which has no token yet, and the reads of boards go unsigned. The
 * callbacks own their done, which must outlive the call that was given it.
 */
#include "clients/online/ScoresHttp.h"

#include "clients/online/ScoreProtocol.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

ScoresHttp::ScoresHttp(std::unique_ptr<ScoresTransport> transport, SecondsClock now)
    : transport(std::move(transport)), now(std::move(now)) {}

void ScoresHttp::SignIn(const std::string& name,
                        std::function<void(const std::optional<OnlinePlayer>&, const std::string&)> done) {
    transport->Send({"POST", "/v1/players", {}, json{{"name", name}}.dump()},
                    [done = std::move(done)](const HttpOutcome& outcome) {
                        std::string error;
                        std::optional<OnlinePlayer> player = ReadSignInAnswer(outcome, error);
                        done(player, error);
                    });
}

// Signs exactly what is sent: method, path, timestamp, nonce and body must be the same in the
// signature and in the request, so change neither side alone.
void ScoresHttp::SendSigned(const std::string& method, const OnlinePlayer& player, const std::string& path,
                            const std::string& body, ScoresTransport::Answered answered) {
    using namespace score_protocol;
    int64_t timestamp = now();
    // Drawn anew for each send, so two sends of one score differ in nonce while the score's key
    // stays the same. It is 32 hex characters; a failure to draw it throws before anything is
    // sent.
    std::string nonce = RandomHex(16);
    HttpHeaders headers{
        {PlayerHeader, player.id},
        {TimestampHeader, std::to_string(timestamp)},
        {NonceHeader, nonce},
        {SignatureHeader, Sign(player.token, SignedText(method, path, timestamp, nonce, body))},
    };
    transport->Send({method, path, std::move(headers), body}, std::move(answered));
}

void ScoresHttp::Report(const OnlinePlayer& player, const PendingScore& score,
                        std::function<void(Delivery, const std::string&)> done) {
    // The key comes from the score rather than being made here, so that a repeated send is
    // recognised as the same score.
    json fields{{"score", score.score}, {"seconds", score.seconds}, {"key", score.key}};
    // A score with no replay goes without the field. Replay bytes are put in base64 because a JSON
    // string holds text, not arbitrary bytes.
    if (!score.replay.empty())
        fields["replay"] = score_protocol::Base64(score.replay);
    SendSigned("POST", player, "/v1/boards/" + score.leaderboardId + "/scores", fields.dump(),
               [done = std::move(done)](const HttpOutcome& outcome) {
                   std::string reason;
                   Delivery delivery = ReadReportAnswer(outcome, reason);
                   done(delivery, reason);
               });
}

void ScoresHttp::Rename(const OnlinePlayer& player, const std::string& name,
                        std::function<void(const std::optional<std::string>&, const std::string&)> done) {
    // The id is in the path and the new name in the body, so the signature covers both.
    SendSigned("PUT", player, "/v1/players/" + player.id + "/name", json{{"name", name}}.dump(),
               [done = std::move(done)](const HttpOutcome& outcome) {
                   std::string error;
                   std::optional<std::string> shown = ReadRenameAnswer(outcome, error);
                   done(shown, error);
               });
}

void ScoresHttp::EntryOf(const std::string& leaderboardId, const std::string& player,
                         std::function<void(const std::optional<std::optional<OnlineEntry>>&)> done) {
    transport->Send({"GET", "/v1/boards/" + leaderboardId + "/players/" + player, {}, {}},
                    [done = std::move(done)](const HttpOutcome& outcome) { done(ReadEntryAnswer(outcome)); });
}

void ScoresHttp::Top(const std::string& leaderboardId, int count,
                     std::function<void(const std::optional<std::vector<OnlineEntry>>&)> done) {
    transport->Send({"GET", "/v1/boards/" + leaderboardId + "?top=" + std::to_string(count), {}, {}},
                    [done = std::move(done)](const HttpOutcome& outcome) { done(ReadTopAnswer(outcome)); });
}

void ScoresHttp::ReplayOf(
    const std::string& leaderboardId, const std::string& player,
    std::function<void(const std::optional<std::string>&, const std::string& error)> done) {
    // Unsigned, so no player has to be signed in to ask for a replay.
    transport->Send({"GET", "/v1/boards/" + leaderboardId + "/players/" + player + "/replay", {}, {}},
                    [done = std::move(done)](const HttpOutcome& outcome) {
                        std::string error;
                        std::optional<std::string> replay = ReadReplayAnswer(outcome, error);
                        done(replay, error);
                    });
}
