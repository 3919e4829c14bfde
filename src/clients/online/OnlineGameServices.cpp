/*
 * Takes scores into an outbox and sends them one at a time, and also signs the player in, asks for
 * a name and fills the leaderboard overlay. ReportScore stores a score and raises a flag; OnFrame
 * first runs the finished network callbacks, then starts a round if one is due. SendNext and
 * Delivered follow one another until no untried score is left or an answer ends the round through
 * BackOff. The members sending and signingIn hold this to one report and one sign-in at a time.
 * Nothing is sent before Activate.
 */
#include "clients/online/OnlineGameServices.h"

#include "clients/KeptReplays.h"
#include "clients/LocalGameServices.h"
#include "clients/online/ScoreProtocol.h"
#include "clients/online/TextSettings.h"
#include "engine/World.h"

#include <chrono>
#include <utility>

namespace {
int64_t SystemSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

LeaderboardRow RowOf(std::string rank, const OnlineEntry& entry) {
    return {std::move(rank), GroupDigits(entry.score), entry.name, {}};
}
} // namespace

// An empty clock falls back to the system's. The last initializer must say this->now, because the
// parameter of the same name has been moved from by then.
OnlineGameServices::OnlineGameServices(World& world, const std::string& url, std::string environmentName,
                                       std::unique_ptr<ScoresTransport> transport, SecondsClock now)
    : world(world), url(url), environmentName(std::move(environmentName)),
      now(now ? std::move(now) : SystemSeconds), record(world.GetStore(), url), outbox(world.GetStore(), url),
      overlay(world), nameScreen(world), http(std::move(transport), this->now) {}

std::shared_ptr<OnlineGameServices> MakeOnlineGameServices(World& world, std::string url,
                                                           std::string environmentName,
                                                           std::unique_ptr<ScoresTransport> transport,
                                                           OnlineGameServices::SecondsClock now) {
    auto client = std::make_shared<OnlineGameServices>(world, std::move(url), std::move(environmentName),
                                                       std::move(transport), std::move(now));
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
    // A player kept from an earlier run counts as signed in, with no network call.
    player = record.Load();
}

std::optional<std::string> OnlineGameServices::ChosenName() {
    std::string stored = StoredText(world.GetStore(), NameSetting);
    if (!stored.empty())
        return stored;
    if (!environmentName.empty())
        return environmentName;
    return std::nullopt;
}

// The default does not count as a chosen name, so ReportScore and ShowLeaderboard still ask while
// ChosenName is empty.
std::string OnlineGameServices::NameForBoards() {
    return ChosenName().value_or(DefaultName);
}

void OnlineGameServices::AskName(std::function<void()> then) {
    nameScreen.Ask(NameForBoards(), [this, then = std::move(then)](std::optional<std::string> given) {
        // Compared before the name is stored, since storing changes what NameForBoards returns:
        // with "Player" in use and "Ann" given this is true, but after StoreText both sides would
        // be "Ann".
        bool changed = given && *given != NameForBoards();
        // Kept or not, it is settled: the player is not asked again.
        StoreText(world.GetStore(), NameSetting, given.value_or(NameForBoards()));
        // Without a player there is nothing to rename; a sign-in started after this sends the new
        // name itself.
        if (changed && player)
            Rename(*given);
        then();
    });
}

void OnlineGameServices::Rename(const std::string& name) {
    http.Rename(*player, name, [this](const std::optional<std::string>& shown, const std::string& error) {
        if (shown)
            world.GetLog().Info("game services: the boards now show the name " + *shown);
        else
            world.GetLog().Warning("game services: the name was not changed on the boards: " + error);
    });
}

void OnlineGameServices::SignIn(std::function<void(bool)> done) {
    // The answer is known already, so it is captured now and handed over in a later frame rather
    // than inside this call.
    if (!activated || player) {
        world.RunLater([done = std::move(done), signedIn = player.has_value()] {
            if (done)
                done(signedIn);
        });
        // Signing in again also prompts the outbox, but does not cut short a wait set by BackOff.
        if (player && now() >= nextRetry)
            StartRound();
        return;
    }
    RequestPlayer(std::move(done));
}

void OnlineGameServices::RequestPlayer(std::function<void(bool)> done) {
    // A second request does not join the one under way: its callback gets false, whatever the
    // first one brings.
    if (signingIn) {
        world.RunLater([done = std::move(done)] {
            if (done)
                done(false);
        });
        return;
    }
    signingIn = true;
    http.SignIn(NameForBoards(), [this, done = std::move(done)](const std::optional<OnlinePlayer>& made,
                                                                const std::string& error) {
        // Cleared before any callback runs, so that one told of a failure can ask again.
        signingIn = false;
        if (made) {
            player = made;
            if (!record.Save(*made))
                world.GetLog().Warning(
                    "game services: cannot store the online player; signed in for this run only");
            StartRound();
        } else {
            world.GetLog().Warning("game services: sign-in failed: " + error);
            BackOff();
        }
        if (done)
            done(made.has_value());
    });
}

void OnlineGameServices::ReportScore(int64_t score, const std::string& leaderboardId,
                                     std::function<void(bool)> done) {
    lastLeaderboardId = leaderboardId;
    double seconds = world.GetClock().Now() - world.SceneLoadedAt();
    // The key is made once and stays with the score in the outbox, so a repeated send carries the
    // same key and the service can recognise it.
    PendingScore pending{score_protocol::RandomHex(16), leaderboardId, score, seconds, {}};
    if (!outbox.Add(pending) && activated)
        world.GetLog().Warning("game services: cannot store the score; it waits for this run only");
    // Kept until the next OnFrame. A second report before then takes its place, and a replay
    // attached afterwards goes to the later score.
    awaitingReplay = pending;
    // The first online report waits for the player's name.
    if (activated && !ChosenName()) {
        // Held until the score is counted, refused or put off. False tells the caller that the
        // score has not got through yet, not that it has left the outbox.
        if (done)
            reportCallbacks[pending.key] = std::move(done);
        // When the screen is already up, this score just waits in the outbox, and the round or
        // sign-in that follows the screen takes it along.
        if (!nameScreen.IsShown())
            AskName([this] { player ? StartRound() : RequestPlayer(nullptr); });
        return;
    }
    if (!player) {
        world.GetLog().Warning("game services: not signed in; the score waits to be sent");
        world.RunLater([done = std::move(done)] {
            if (done)
                done(false);
        });
        return;
    }
    if (done)
        reportCallbacks[pending.key] = std::move(done);
    // A new score is a moment to try again, even while the rounds wait longer.
    sendNextFrame = true;
}

// Takes a replay only between ReportScore and the next OnFrame; at other times it is dropped. The
// replay goes both to the outbox, by key, and to the kept replays.
void OnlineGameServices::AttachReplay(std::string replay) {
    if (!awaitingReplay)
        return;
    outbox.AttachReplay(awaitingReplay->key, replay);
    KeptReplays(world.GetStore()).Keep(awaitingReplay->score, now(), replay);
    awaitingReplay.reset();
}

void OnlineGameServices::StartRound() {
    triedThisRound.clear();
    SendNext();
}

// Starts from the front of the outbox on each call, because answers remove scores from it;
// triedThisRound is what keeps a score that stays from being sent twice in a round.
void OnlineGameServices::SendNext() {
    if (sending || !player)
        return;
    for (const PendingScore& score : outbox.Pending()) {
        if (triedThisRound.contains(score.key))
            continue;
        sending = score.key;
        // The score is captured by value: its outbox entry may be gone while the answer is still
        // being handled, as when Delivered logs a refused score after removing it.
        http.Report(*player, score, [this, score](Delivery delivery, const std::string& reason) {
            Delivered(score, delivery, reason);
        });
        return;
    }
}

// Acts on one answer and decides whether the round goes on. With A, B and C waiting, A counted is
// removed, B pending stays but is passed over as tried, and C answered NotNow ends the round;
// BackOff then tells B's callback false as well.
void OnlineGameServices::Delivered(const PendingScore& score, Delivery delivery, const std::string& reason) {
    // Must come first, as SendNext does nothing while this is set.
    sending.reset();
    triedThisRound.insert(score.key);
    // A pending score has no result yet, so its callback stays for a later round.
    if (delivery != Delivery::Pending)
        Answer(score.key, delivery == Delivery::Counted);
    switch (delivery) {
    case Delivery::Counted:
        outbox.Remove(score.key);
        // A counted score is the one event that brings the delay back to its start; a successful
        // sign-in leaves it as it is.
        retryDelay = RetrySeconds;
        SendNext();
        break;
    // The minimum can only bring the next round nearer: due in 15 s, it becomes 2 s; due in 1 s,
    // it stays.
    case Delivery::Pending:
        // Not a failure: the wait does not grow, and the next score goes on.
        nextRetry = std::min(nextRetry, now() + PendingRetrySeconds);
        SendNext();
        break;
    case Delivery::Refused:
        outbox.Remove(score.key);
        world.GetLog().Warning("game services: the score " + std::to_string(score.score) +
                               " was refused: " + reason);
        SendNext();
        break;
    case Delivery::UnknownPlayer:
        // The service has forgotten this player: sign in afresh, then send again.
        world.GetLog().Warning("game services: " + reason + "; signing in again");
        // With the player gone and the score still in the outbox, OnFrame asks for a new player
        // once the wait set by BackOff is over.
        player.reset();
        record.Forget();
        BackOff();
        break;
    case Delivery::NotNow:
        world.GetLog().Warning("game services: " + reason + "; the score waits, to be sent again in " +
                               std::to_string(retryDelay) + " s");
        BackOff();
        break;
    }
}

void OnlineGameServices::BackOff() {
    // Uses the delay before it doubles, so repeated failures wait 15, 30, 60, 120, 240, 480 and
    // then 960 seconds.
    nextRetry = now() + retryDelay;
    retryDelay = std::min(retryDelay * 2, MaxRetrySeconds);
    // Moved out before the calls, so a callback that reports another score adds to a fresh map and
    // does not disturb this loop.
    auto waiting = std::move(reportCallbacks);
    reportCallbacks.clear();
    for (auto& [key, done] : waiting)
        done(false);
}

void OnlineGameServices::Answer(const std::string& key, bool reported) {
    auto callback = reportCallbacks.find(key);
    if (callback == reportCallbacks.end())
        return;
    // Taken out of the map before it runs, for the same reason as in BackOff.
    auto done = std::move(callback->second);
    reportCallbacks.erase(callback);
    done(reported);
}

void OnlineGameServices::OnFrame() {
    http.Deliver();
    nameScreen.OnFrame();
    overlay.OnFrame();
    awaitingReplay.reset(); // its game's last frame has passed
    // The flag starts a round without looking at nextRetry. It is spent even when a report is
    // under way, since that round finds the new score when it looks through the outbox again.
    if (std::exchange(sendNextFrame, false) && player && !sending)
        StartRound();
    if (!activated || sending || signingIn || now() < nextRetry)
        return;
    // Set before the outbox is looked at, so an empty one is checked once per delay and not in
    // every frame. As nextRetry starts at 0, the first frame after Activate tries at once.
    nextRetry = now() + retryDelay;
    if (outbox.Pending().empty())
        return;
    // Without a name yet, as the sign-in at the start does: a score that waits needs a player.
    if (player)
        StartRound();
    else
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
    http.EntryOf(leaderboardId, player->id,
                 [leaderboardId, id = player->id,
                  done = std::move(done)](const std::optional<std::optional<OnlineEntry>>& entry) {
                     // An empty outer optional means the request failed. A filled one holding
                     // nothing means the service answered but has no score for this player, so the
                     // result is a success with no own score.
                     LeaderboardScores result{entry.has_value(), leaderboardId, {}};
                     if (entry && *entry)
                         result.own = {id, GroupDigits((*entry)->score)};
                     if (done)
                         done(result);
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
    // Where a player expects to give a name: the first time the board opens.
    if (!ChosenName())
        AskName([this] { ShowBoard(); });
    else
        ShowBoard();
}

void OnlineGameServices::ShowBoard() {
    overlay.SetBoard(lastLeaderboardId);
    overlay.ShowMessage("Loading...");
    overlay.SetAction("Return or tap here to change your name", [this] { AskName([this] { ShowBoard(); }); });
    // The id is copied, as the board is below, so that both requests concern the same board and
    // player even if the members change in between.
    std::string id = player ? player->id : "";
    http.Top(lastLeaderboardId, static_cast<int>(LeaderboardOverlay::RowsShown),
             [this, board = lastLeaderboardId, id](const std::optional<std::vector<OnlineEntry>>& top) {
                 if (!top || id.empty())
                     return ShowLoadedBoard(top, std::nullopt);
                 // Asked for only after the top rows have come, so the board is shown once, with
                 // both parts.
                 http.EntryOf(board, id, [this, top](const std::optional<std::optional<OnlineEntry>>& own) {
                     ShowLoadedBoard(top, own);
                 });
             });
}

std::function<void()> OnlineGameServices::WatchOf(const std::string& entryPlayer) {
    // Nothing is fetched until the returned function is called.
    return [this, board = lastLeaderboardId, entryPlayer] {
        http.ReplayOf(board, entryPlayer,
                      [this](const std::optional<std::string>& replay, const std::string& error) {
                          if (replay)
                              world.WatchReplay(*replay);
                          else
                              world.GetLog().Warning("game services: the game cannot be watched: " + error);
                      });
    };
}

void OnlineGameServices::ShowLoadedBoard(const std::optional<std::vector<OnlineEntry>>& top,
                                         const std::optional<std::optional<OnlineEntry>>& own) {
    if (!overlay.IsShown())
        return; // closed while it loaded
    if (!top) {
        overlay.ShowMessage("The online leaderboard cannot be reached");
        return;
    }
    std::vector<LeaderboardRow> rows;
    for (const OnlineEntry& entry : *top) {
        rows.push_back(RowOf(std::to_string(entry.rank) + ".", entry));
        rows.back().watch = WatchOf(entry.player);
    }
    // Both levels must hold something: the request got through, and the player has an entry.
    if (own && *own) {
        LeaderboardRow ownRow = RowOf("You: " + std::to_string((*own)->rank) + ".", **own);
        ownRow.watch = WatchOf((*own)->player);
        overlay.Show(std::move(rows), std::move(ownRow), "");
    } else
        overlay.Show(std::move(rows), {}, player ? "You: no score yet" : "You: not signed in");
}
