#pragma once
// The score service's calls as the game's client makes them. Used from the network worker only;
// each call waits on the network, for at most RequestTime, or until Cancel.
#include "clients/online/HttpClient.h"
#include "clients/online/ScoreAnswers.h"
#include "clients/online/ServiceAddress.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ScoresHttp {
  public:
    using SecondsClock = std::function<int64_t()>; // called on the worker thread

    static constexpr std::chrono::milliseconds RequestTime{10'000};

    ScoresHttp(ServiceAddress address, SecondsClock now, std::chrono::milliseconds requestTime = RequestTime);

    std::optional<OnlinePlayer> SignIn(const std::string& name, std::string& error);
    Delivery Report(const OnlinePlayer& player, const PendingScore& score, std::string& reason);
    // The name the boards now show for the player.
    std::optional<std::string> Rename(const OnlinePlayer& player, const std::string& name,
                                      std::string& error);
    std::optional<std::optional<OnlineEntry>> EntryOf(const std::string& leaderboardId,
                                                      const std::string& player);
    std::optional<std::vector<OnlineEntry>> Top(const std::string& leaderboardId, int count);
    // From any thread: the call under way ends now, and every later one at once.
    void Cancel() { http.Cancel(); }

  private:
    // A request signed with the player's token.
    HttpOutcome SendSigned(const std::string& method, const OnlinePlayer& player, const std::string& path,
                           const std::string& body);

    HttpClient http;
    SecondsClock now;
};
