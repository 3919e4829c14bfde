#pragma once
// The game-services client: sign-in, the player's leaderboard entry, score reports and the
// leaderboard screen. Callbacks come back on the main thread, during a later frame.
#include <cstdint>
#include <functional>
#include <string>

struct LeaderboardEntry {
    std::string userId;
    std::string formattedValue; // the score as text
};

struct LeaderboardScores {
    bool valid = false;
    std::string leaderboardId;
    LeaderboardEntry own;
};

class GameServicesClient {
  public:
    virtual ~GameServicesClient() = default;
    virtual void Activate() = 0;
    virtual void SignIn(std::function<void(bool signedIn)> done) = 0;
    // The player's own all-time entry, one row, player-centred, public collection.
    virtual void LoadOwnScore(const std::string& leaderboardId,
                              std::function<void(const LeaderboardScores&)> done) = 0;
    virtual void ReportScore(int64_t score, const std::string& leaderboardId,
                             std::function<void(bool reported)> done) = 0;
    virtual void ShowLeaderboard() = 0;
    // The replay of the game whose score was reported last, once the game's last frame is done:
    // it goes with that score to a service that plays reports before counting them.
    virtual void AttachReplay(std::string /*replay*/) {}
};
