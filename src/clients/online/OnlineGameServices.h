#pragma once
// The game-services client for a score service: sign-in makes a player there once and keeps the
// id and token in the store; every score goes into the outbox first and is sent with its
// idempotency key until the service has counted it (or refused it in its own words), so none is
// lost offline and none counted twice. A score goes with its game's replay; one the service holds
// until it has played the replay stays in the outbox and is asked after again soon. The outbox is
// sent one score after another; the first that does not get through ends the round, and the next
// round waits longer each time, up to MaxRetrySeconds. The network is the transport's; callbacks
// and the store are the main thread's, during a later frame. Dropping the client ends its network
// call under way at once.
#include "clients/LeaderboardOverlay.h"
#include "clients/PlayerNameOverlay.h"
#include "clients/online/PlayerRecord.h"
#include "clients/online/ScoreOutbox.h"
#include "clients/online/ScoresHttp.h"
#include "engine/GameServices.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class World;

class OnlineGameServices : public GameServicesClient {
  public:
    using SecondsClock = ScoresHttp::SecondsClock; // wall-clock seconds

    // The service's address keys what the store keeps for it; the transport reaches it. The
    // environment's name, when not empty, is the player's until the player gives another.
    OnlineGameServices(World& world, const std::string& url, std::string environmentName,
                       std::unique_ptr<ScoresTransport> transport, SecondsClock now);

    void Activate() override;
    void SignIn(std::function<void(bool signedIn)> done) override;
    void LoadOwnScore(const std::string& leaderboardId,
                      std::function<void(const LeaderboardScores&)> done) override;
    void ReportScore(int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> done) override;
    void ShowLeaderboard() override;
    void AttachReplay(std::string replay) override;

    bool IsLeaderboardShown() const { return overlay.IsShown(); }
    bool IsNameScreenShown() const { return nameScreen.IsShown(); }
    size_t ScoresWaiting() const { return outbox.Pending().size(); }
    bool IsIdle() { return http.IsIdle(); }

    // The world's hooks.
    void OnFrame();
    void OnOverlayGui() {
        overlay.OnGui();
        nameScreen.OnGui();
    }

    // How soon the outbox is tried again while scores wait in it, and how long the wait grows
    // to while the service stays out of reach.
    static constexpr int64_t RetrySeconds = 15;
    static constexpr int64_t MaxRetrySeconds = 960;
    // How soon a score the service holds until it has played its replay is asked after again.
    static constexpr int64_t PendingRetrySeconds = 2;

    // The stored setting of the name the player gave.
    static constexpr const char* NameSetting = "PlayerName";
    // The name of a player who never gave one.
    static constexpr const char* DefaultName = "Player";

  private:
    // The name the player gave, or the environment's; none before either.
    std::optional<std::string> ChosenName();
    std::string NameForBoards();
    // The name screen; then, whatever the player did, the name is settled and then runs.
    void AskName(std::function<void()> then);
    void Rename(const std::string& name);
    void ShowBoard();
    void RequestPlayer(std::function<void(bool)> done);
    void StartRound();
    void SendNext();
    void Delivered(const PendingScore& score, Delivery delivery, const std::string& reason);
    // The round ended short: the scores not sent wait longer for the next one.
    void BackOff();
    void Answer(const std::string& key, bool reported);
    // Fetches the replay of the player's entry on the board shown, and watches it.
    std::function<void()> WatchOf(const std::string& entryPlayer);
    void ShowLoadedBoard(const std::optional<std::vector<OnlineEntry>>& top,
                         const std::optional<std::optional<OnlineEntry>>& own);

    World& world;
    std::string url;
    std::string environmentName;
    SecondsClock now;
    bool activated = false;
    PlayerRecord record;
    ScoreOutbox outbox;
    std::optional<OnlinePlayer> player;
    bool signingIn = false;
    std::optional<std::string> sending; // idempotency key of the score on its way
    // A new score is sent in the next frame, with the replay its game's last frame made.
    std::optional<PendingScore> awaitingReplay;
    bool sendNextFrame = false;
    std::set<std::string> triedThisRound;
    std::map<std::string, std::function<void(bool)>> reportCallbacks; // by idempotency key
    std::string lastLeaderboardId;
    int64_t nextRetry = 0;
    int64_t retryDelay = RetrySeconds;
    LeaderboardOverlay overlay;
    PlayerNameOverlay nameScreen;
    ScoresHttp http; // last: its transport stops before the rest goes
};

// The client for a world, hooked into its frames and its overlay pass.
std::shared_ptr<OnlineGameServices> MakeOnlineGameServices(World& world, std::string url,
                                                           std::string environmentName,
                                                           std::unique_ptr<ScoresTransport> transport,
                                                           OnlineGameServices::SecondsClock now = {});
