#include "clients/online/OnlineGameServices.h"

#include "clients/LocalGameServices.h"
#include "clients/online/ScoreProtocol.h"
#include "engine/World.h"

#include <chrono>

namespace {
int64_t SystemSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

LeaderboardRow RowOf(std::string rank, const OnlineEntry& entry) {
    return {std::move(rank), GroupDigits(entry.score), entry.name};
}
} // namespace

OnlineGameServices::OnlineGameServices(World& world, std::string url, std::string playerName,
                                       SecondsClock now)
    : world(world), url(url), playerName(std::move(playerName)), now(now ? std::move(now) : SystemSeconds),
      record(world.GetStore(), url), outbox(world.GetStore(), url), overlay(world), http(url, this->now) {}

std::shared_ptr<OnlineGameServices> MakeOnlineGameServices(World& world, std::string url,
                                                           std::string playerName,
                                                           OnlineGameServices::SecondsClock now) {
    auto client =
        std::make_shared<OnlineGameServices>(world, std::move(url), std::move(playerName), std::move(now));
    world.AddClientHooks(client);
    return client;
}

void OnlineGameServices::Activate() {
    if (activated)
        return;
    activated = true;
    if (!outbox.Open())
        world.GetLog().Warning(
            "game services: cannot keep unsent scores in the store; they wait for this run only");
    player = record.Load();
}

void OnlineGameServices::SignIn(std::function<void(bool)> done) {
    if (!activated || player) {
        world.RunLater([done = std::move(done), signedIn = player.has_value()] {
            if (done)
                done(signedIn);
        });
        if (player)
            SendWaitingScores();
        return;
    }
    RequestPlayer(std::move(done));
}

void OnlineGameServices::RequestPlayer(std::function<void(bool)> done) {
    if (signingIn) {
        world.RunLater([done = std::move(done)] {
            if (done)
                done(false);
        });
        return;
    }
    signingIn = true;
    worker.Post([this, done = std::move(done)]() -> NetworkWorker::Continuation {
        std::string error;
        std::optional<OnlinePlayer> made = http.SignIn(playerName, error);
        return [this, done, made, error] {
            signingIn = false;
            if (made) {
                player = made;
                if (!record.Save(*made))
                    world.GetLog().Warning(
                        "game services: cannot store the online player; signed in for this run only");
                SendWaitingScores();
            } else {
                world.GetLog().Warning("game services: sign-in failed: " + error);
            }
            if (done)
                done(made.has_value());
        };
    });
}

void OnlineGameServices::ReportScore(int64_t score, const std::string& leaderboardId,
                                     std::function<void(bool)> done) {
    lastLeaderboardId = leaderboardId;
    double seconds = world.GetClock().Now() - world.SceneLoadedAt();
    PendingScore pending{score_protocol::RandomHex(16), leaderboardId, score, seconds};
    if (!outbox.Add(pending) && activated)
        world.GetLog().Warning("game services: cannot store the score; it waits for this run only");
    if (!player) {
        world.GetLog().Warning("game services: not signed in; the score waits to be sent");
        world.RunLater([done = std::move(done)] {
            if (done)
                done(false);
        });
        return;
    }
    Send(pending, std::move(done));
}

void OnlineGameServices::Send(const PendingScore& score, std::function<void(bool)> done) {
    sending.insert(score.key);
    worker.Post([this, score, signer = *player, done = std::move(done)]() -> NetworkWorker::Continuation {
        std::string reason;
        Delivery delivery = http.Report(signer, score, reason);
        return [this, score, delivery, reason, done] { Delivered(score, delivery, reason, done); };
    });
}

void OnlineGameServices::Delivered(const PendingScore& score, Delivery delivery, const std::string& reason,
                                   const std::function<void(bool)>& done) {
    sending.erase(score.key);
    switch (delivery) {
    case Delivery::Counted:
        outbox.Remove(score.key);
        break;
    case Delivery::Refused:
        outbox.Remove(score.key);
        world.GetLog().Warning("game services: the score " + std::to_string(score.score) +
                               " was refused: " + reason);
        break;
    case Delivery::UnknownPlayer:
        // The service has forgotten this player: sign in afresh, then send again.
        world.GetLog().Warning("game services: " + reason + "; signing in again");
        player.reset();
        record.Forget();
        break;
    case Delivery::NotNow:
        world.GetLog().Warning("game services: " + reason + "; the score waits to be sent again");
        break;
    }
    if (done)
        done(delivery == Delivery::Counted);
}

void OnlineGameServices::SendWaitingScores() {
    if (!player)
        return;
    for (const PendingScore& score : outbox.Pending())
        if (!sending.contains(score.key))
            Send(score, nullptr);
}

void OnlineGameServices::OnFrame() {
    worker.Deliver();
    overlay.OnFrame();
    if (!activated || now() < nextRetry)
        return;
    nextRetry = now() + RetrySeconds;
    if (outbox.Pending().empty() || !sending.empty())
        return;
    if (player)
        SendWaitingScores();
    else if (!signingIn)
        RequestPlayer(nullptr);
}

void OnlineGameServices::LoadOwnScore(const std::string& leaderboardId,
                                      std::function<void(const LeaderboardScores&)> done) {
    lastLeaderboardId = leaderboardId;
    if (!player) {
        world.RunLater([done = std::move(done), leaderboardId] {
            if (done)
                done({false, leaderboardId, {}});
        });
        return;
    }
    worker.Post(
        [this, leaderboardId, id = player->id, done = std::move(done)]() -> NetworkWorker::Continuation {
            auto entry = http.EntryOf(leaderboardId, id);
            LeaderboardScores result{entry.has_value(), leaderboardId, {}};
            if (entry && *entry)
                result.own = {id, GroupDigits((*entry)->score)};
            return [done, result] {
                if (done)
                    done(result);
            };
        });
}

void OnlineGameServices::ShowLeaderboard() {
    if (!activated) {
        world.GetLog().Warning("game services: not activated, no leaderboard to show");
        return;
    }
    if (lastLeaderboardId.empty()) {
        overlay.ShowMessage("The online leaderboard cannot be reached");
        return;
    }
    overlay.ShowMessage("Loading...");
    std::string id = player ? player->id : "";
    worker.Post([this, board = lastLeaderboardId, id]() -> NetworkWorker::Continuation {
        auto top = http.Top(board, static_cast<int>(LeaderboardOverlay::RowsShown));
        std::optional<std::optional<OnlineEntry>> own;
        if (top && !id.empty())
            own = http.EntryOf(board, id);
        return [this, top, own] { ShowBoard(top, own); };
    });
}

void OnlineGameServices::ShowBoard(const std::optional<std::vector<OnlineEntry>>& top,
                                   const std::optional<std::optional<OnlineEntry>>& own) {
    if (!overlay.IsShown())
        return; // closed while it loaded
    if (!top) {
        overlay.ShowMessage("The online leaderboard cannot be reached");
        return;
    }
    std::vector<LeaderboardRow> rows;
    for (const OnlineEntry& entry : *top)
        rows.push_back(RowOf(std::to_string(entry.rank) + ".", entry));
    if (own && *own)
        overlay.Show(std::move(rows), RowOf("You: " + std::to_string((*own)->rank) + ".", **own), "");
    else
        overlay.Show(std::move(rows), {}, player ? "You: no score yet" : "You: not signed in");
}
