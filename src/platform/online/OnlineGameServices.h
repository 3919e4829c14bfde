#pragma once
// The game-services client for a score service: sign-in makes a player there once and keeps the
// id and token in the store; every score goes into the outbox first and is sent with its
// idempotency key until the service has counted it (or refused it in its own words), so none is
// lost offline and none counted twice. The outbox is sent one score after another; the first that
// does not get through ends the round, and the next round waits longer each time, up to
// MaxRetrySeconds. The network is a worker's; callbacks and the store are the main thread's,
// during a later frame. Dropping the client ends its network call under way at once.
#include "platform/GameServices.h"
#include "platform/LeaderboardOverlay.h"
#include "platform/online/NetworkWorker.h"
#include "platform/online/PlayerRecord.h"
#include "platform/online/ScoreOutbox.h"
#include "platform/online/ScoresHttp.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class World;

class OnlineGameServices : public GameServicesClient {
  public:
    using SecondsClock = ScoresHttp::SecondsClock; // wall-clock seconds; called on both threads

    // The address must be one that ServiceAddress::Parse takes.
    OnlineGameServices(World& world, const std::string& url, std::string playerName, SecondsClock now,
                       std::chrono::milliseconds requestTime = ScoresHttp::RequestTime);
    ~OnlineGameServices() override;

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

    // How soon the outbox is tried again while scores wait in it, and how long the wait grows
    // to while the service stays out of reach.
    static constexpr int64_t RetrySeconds = 15;
    static constexpr int64_t MaxRetrySeconds = 960;

  private:
    void RequestPlayer(std::function<void(bool)> done);
    void StartRound();
    void SendNext();
    void Delivered(const PendingScore& score, Delivery delivery, const std::string& reason);
    // The round ended short: the scores not sent wait longer for the next one.
    void BackOff();
    void Answer(const std::string& key, bool reported);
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
    std::optional<std::string> sending; // idempotency key of the score on its way
    std::set<std::string> triedThisRound;
    std::map<std::string, std::function<void(bool)>> reportCallbacks; // by idempotency key
    std::string lastLeaderboardId;
    int64_t nextRetry = 0;
    int64_t retryDelay = RetrySeconds;
    LeaderboardOverlay overlay;
    ScoresHttp http;      // the worker's alone
    NetworkWorker worker; // last: it stops before the rest goes
};

// The client for a world, hooked into its frames and its overlay pass.
std::shared_ptr<OnlineGameServices>
MakeOnlineGameServices(World& world, std::string url, std::string playerName,
                       OnlineGameServices::SecondsClock now = {},
                       std::chrono::milliseconds requestTime = ScoresHttp::RequestTime);
