#pragma once
// The score service's calls as the game's client makes them, over a transport of the platform's:
// each call is signed where the service asks it, and its answer, read by ScoreAnswers, comes back
// on the main thread during a later Deliver.
#include "clients/online/ScoreAnswers.h"
#include "clients/online/ScoresTransport.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ScoresHttp {
  public:
    using SecondsClock = std::function<int64_t()>; // wall-clock seconds, for signatures

    // The bound on each request's whole time.
    static constexpr std::chrono::milliseconds RequestTime{10'000};

    ScoresHttp(std::unique_ptr<ScoresTransport> transport, SecondsClock now);

    void SignIn(const std::string& name,
                std::function<void(const std::optional<OnlinePlayer>&, const std::string& error)> done);
    void Report(const OnlinePlayer& player, const PendingScore& score,
                std::function<void(Delivery, const std::string& reason)> done);
    // done gets the name the boards now show for the player.
    void Rename(const OnlinePlayer& player, const std::string& name,
                std::function<void(const std::optional<std::string>&, const std::string& error)> done);
    void EntryOf(const std::string& leaderboardId, const std::string& player,
                 std::function<void(const std::optional<std::optional<OnlineEntry>>&)> done);
    void Top(const std::string& leaderboardId, int count,
             std::function<void(const std::optional<std::vector<OnlineEntry>>&)> done);
    // done gets the replay of the player's entry on the board.
    void ReplayOf(const std::string& leaderboardId, const std::string& player,
                  std::function<void(const std::optional<std::string>&, const std::string& error)> done);

    void Deliver() { transport->Deliver(); }
    bool IsIdle() { return transport->IsIdle(); }

  private:
    // A request signed with the player's token.
    void SendSigned(const std::string& method, const OnlinePlayer& player, const std::string& path,
                    const std::string& body, ScoresTransport::Answered answered);

    std::unique_ptr<ScoresTransport> transport;
    SecondsClock now;
};
