#pragma once
// The score service's calls as the game's client makes them. Used from the network worker only;
// each call waits on the network.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
class Client;
}

struct OnlinePlayer {
    std::string id;
    std::string token; // secret: sent only as the HMAC key, never logged or traced
};

struct PendingScore {
    std::string key; // idempotency key: the service counts each key once
    std::string leaderboardId;
    int64_t score = 0;
    double seconds = 0; // play time of the game that scored it
};

struct OnlineEntry {
    int64_t rank = 0;
    std::string player;
    std::string name;
    int64_t score = 0;
};

enum class Delivery {
    Counted,       // the service has it (now or from an earlier send of the same key)
    Refused,       // the service will never take it
    UnknownPlayer, // the service does not know the player's token
    NotNow,        // unreachable, busy or rate-limited: send again later
};

class ScoresHttp {
  public:
    using SecondsClock = std::function<int64_t()>; // called on the worker thread

    ScoresHttp(const std::string& url, SecondsClock now);
    ~ScoresHttp();

    std::optional<OnlinePlayer> SignIn(const std::string& name, std::string& error);
    Delivery Report(const OnlinePlayer& player, const PendingScore& score, std::string& reason);
    // None when the service cannot be reached; an empty entry when the player has no score.
    std::optional<std::optional<OnlineEntry>> EntryOf(const std::string& leaderboardId,
                                                      const std::string& player);
    std::optional<std::vector<OnlineEntry>> Top(const std::string& leaderboardId, int count);

  private:
    std::unique_ptr<httplib::Client> client;
    SecondsClock now;
};
