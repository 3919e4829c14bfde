#pragma once
// The game-services client for a score service: sign-in makes a player there once and keeps the
// id and token in the store; every score goes into the outbox first and is sent with its
// idempotency key until the service has counted it, so none is lost offline and none counted
// twice. The network is a worker's; callbacks and the store are the main thread's, during a
// later frame.
#include "clients/LeaderboardOverlay.h"
#include "clients/online/NetworkWorker.h"
#include "clients/online/PlayerRecord.h"
#include "clients/online/ScoreOutbox.h"
#include "clients/online/ScoresHttp.h"
#include "engine/GameServices.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

class World;

class OnlineGameServices : public GameServicesClient {
  public:
    using SecondsClock = ScoresHttp::SecondsClock; // wall-clock seconds; called on both threads

    OnlineGameServices(World& world, std::string url, std::string playerName, SecondsClock now);

    void Activate() override;
    void SignIn(std::function<void(bool signedIn)> done) override;
    void LoadOwnScore(const std::string& leaderboardId,
                      std::function<void(const LeaderboardScores&)> done) override;
    void ReportScore(int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> done) override;
    void ShowLeaderboard() override;

    bool IsLeaderboardShown() const { return overlay.IsShown(); }
    size_t ScoresWaiting() const { return outbox.Pending().size(); }
    bool IsIdle() { return worker.IsIdle(); }

    // The world's hooks.
    void OnFrame();
    void OnOverlayGui() { overlay.OnGui(); }

    // How often the outbox is tried again while scores wait in it.
    static constexpr int64_t RetrySeconds = 15;

  private:
    void RequestPlayer(std::function<void(bool)> done);
    void Send(const PendingScore& score, std::function<void(bool)> done);
    void SendWaitingScores();
    void Delivered(const PendingScore& score, Delivery delivery, const std::string& reason,
                   const std::function<void(bool)>& done);
    void ShowBoard(const std::optional<std::vector<OnlineEntry>>& top,
                   const std::optional<std::optional<OnlineEntry>>& own);

    World& world;
    std::string url;
    std::string playerName;
    SecondsClock now;
    bool activated = false;
    PlayerRecord record;
    ScoreOutbox outbox;
    std::optional<OnlinePlayer> player;
    bool signingIn = false;
    std::set<std::string> sending; // idempotency keys on their way
    std::string lastLeaderboardId;
    int64_t nextRetry = 0;
    LeaderboardOverlay overlay;
    ScoresHttp http;      // the worker's alone
    NetworkWorker worker; // last: it stops before the rest goes
};

// The client for a world, hooked into its frames and its overlay pass.
std::shared_ptr<OnlineGameServices> MakeOnlineGameServices(World& world, std::string url,
                                                           std::string playerName,
                                                           OnlineGameServices::SecondsClock now = {});
