#pragma once
// What the score service's answers say, read strictly. Only an answer in the service's own form
// (JSON with the status and the fields it gives) means anything: any other answer comes from
// something between the game and the service (a proxy, a captive portal, a wrong address) and
// changes nothing, so no score leaves the outbox on it.
#include "clients/online/HttpAnswerReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct OnlinePlayer {
    std::string id;
    std::string token; // secret: sent only as the HMAC key, never logged or traced
};

struct PendingScore {
    std::string key; // idempotency key: the service counts each key once
    std::string leaderboardId;
    int64_t score = 0;
    double seconds = 0; // play time of the game that scored it
    std::string replay; // the game's replay, when it came; sent with the score
};

struct OnlineEntry {
    int64_t rank = 0;
    std::string player;
    std::string name; // as the service shows it
    int64_t score = 0;
};

enum class Delivery {
    Counted,       // the service has it (now, or from an earlier send of the same key)
    Pending,       // the service keeps it until a verifier has played its replay: asked again soon
    Refused,       // the service said it will never count it
    UnknownPlayer, // the service does not know the player's token
    NotNow,        // anything else: kept, and sent again later
};

Delivery ReadReportAnswer(const HttpOutcome& outcome, std::string& reason);
std::optional<OnlinePlayer> ReadSignInAnswer(const HttpOutcome& outcome, std::string& error);
// The name the boards now show; none, with the reason, when the service did not take it.
std::optional<std::string> ReadRenameAnswer(const HttpOutcome& outcome, std::string& error);
// None when the service did not answer; an empty entry when it says the player has no score.
std::optional<std::optional<OnlineEntry>> ReadEntryAnswer(const HttpOutcome& outcome);
std::optional<std::vector<OnlineEntry>> ReadTopAnswer(const HttpOutcome& outcome);
// The replay's bytes of a board entry; none, with the reason, when the service gave none.
std::optional<std::string> ReadReplayAnswer(const HttpOutcome& outcome, std::string& error);
