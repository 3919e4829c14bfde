/*
 * Keeps the player's profile and scores in the store's database, and shows them in the overlay.
 * Activate must come first, then SignIn, as scores are taken only with a user id. A reported score
 * goes to the store's writer and also stays in keptInMemory until it is written; reads join the
 * table with those waiting scores. AttachReplay must follow ReportScore before the next OnFrame,
 * and ShowLeaderboard later pairs replays with scores by value and time. Callbacks with results
 * are handed to RunLater instead of being called on the spot.
 */
#include "clients/LocalGameServices.h"

#include "clients/KeptReplays.h"
#include "clients/SqlStatement.h"
#include "clients/Store.h"
#include "engine/World.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <random>

namespace {
int64_t SystemSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Not from the game's random source: signing in must not change a seeded run.
std::string NewUserId() {
    std::random_device device;
    // Two draws fill the upper and the lower half of 64 bits, which print as 16 hexadecimal digits
    // with leading zeros, so that ids have one length.
    unsigned long long bits = (static_cast<unsigned long long>(device()) << 32) | device();
    char text[32];
    std::snprintf(text, sizeof text, "local-%016llx", bits);
    return text;
}

// The day is that of UTC, not of the player's time zone.
std::string DateText(int64_t seconds) {
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char text[32];
    // A date no calendar can show (from a damaged or foreign store) shows as nothing.
    if (!gmtime_r(&time, &parts) || std::strftime(text, sizeof text, "%Y-%m-%d", &parts) == 0)
        return "";
    return text;
}

// The row has no game to watch yet; ShowLeaderboard fills that in from WatchOf.
LeaderboardRow RowOf(std::string rank, const LocalGameServices::Score& score) {
    return {std::move(rank), GroupDigits(score.value), DateText(score.reportedAt), {}};
}

// Best first; of equal scores, the one reached first.
bool Ranks(const LocalGameServices::Score& a, const LocalGameServices::Score& b) {
    // Two scores equal in both value and time rank neither way, as a sort's comparison requires;
    // the stable sort in TopScores then keeps their order.
    return a.value != b.value ? a.value > b.value : a.reportedAt < b.reportedAt;
}
} // namespace

std::string GroupDigits(int64_t value) {
    std::string digits = std::to_string(value);
    size_t first = digits[0] == '-' ? 1 : 0;
    // Works from the right, so an inserted comma does not move the positions still to come:
    // 1234567 becomes 1234,567 and then 1,234,567. A minus sign is not counted as a digit, so -123
    // gets no comma.
    for (size_t end = digits.size(); end > first + 3; end -= 3)
        digits.insert(end - 3, ",");
    return digits;
}

// An empty clock falls back to the system's; one passed in decides the times under which scores
// are stored.
LocalGameServices::LocalGameServices(World& world, SecondsClock now)
    : world(world), now(now ? std::move(now) : SystemSeconds), overlay(world) {}

std::shared_ptr<LocalGameServices> MakeLocalGameServices(World& world, LocalGameServices::SecondsClock now) {
    auto client = std::make_shared<LocalGameServices>(world, std::move(now));
    world.AddClientHooks(client);
    return client;
}

sqlite3* LocalGameServices::Database() const {
    // Asked afresh each time: a store that fails closes its database and goes on in memory.
    return tablesReady ? world.GetStore().Database() : nullptr;
}

void LocalGameServices::CreateTables() {
    sqlite3* db = world.GetStore().Database();
    if (!db)
        return;
    // The indexes keep start-up and the leaderboard screen independent of the games played.
    tablesReady = sqlite3_exec(db,
                               "CREATE TABLE IF NOT EXISTS local_player "
                               "(slot INTEGER PRIMARY KEY CHECK (slot = 1), user_id TEXT NOT NULL);"
                               "CREATE TABLE IF NOT EXISTS leaderboard_scores (leaderboard TEXT NOT NULL, "
                               "user_id TEXT NOT NULL, score INTEGER NOT NULL, reported_at INTEGER NOT NULL);"
                               "CREATE INDEX IF NOT EXISTS leaderboard_scores_by_rank "
                               "ON leaderboard_scores (leaderboard, score DESC, reported_at);"
                               "CREATE INDEX IF NOT EXISTS leaderboard_scores_by_player "
                               "ON leaderboard_scores (leaderboard, user_id, score DESC, reported_at)",
                               nullptr, nullptr, nullptr) == SQLITE_OK;
    // Without the tables Database() gives null, so scores stay in keptInMemory and the reads go by
    // those alone.
    if (!tablesReady)
        world.GetLog().Warning(std::string("game services: cannot keep scores in the store (") +
                               sqlite3_errmsg(db) + "); they are kept for this run only");
}

// Takes a statement's failure text, where empty means that nothing went wrong, and passes a real
// one on to the store. Returns true on failure, so that a caller can drop what it has read so far.
bool LocalGameServices::Failed(const std::string& why) const {
    if (!why.empty())
        world.GetStore().Fail("cannot read the leaderboard: " + why);
    return !why.empty();
}

void LocalGameServices::Activate() {
    if (activated)
        return;
    activated = true;
    CreateTables();
}

std::string LocalGameServices::LoadOrCreateUserId() {
    auto stored = [&]() -> std::optional<std::string> {
        SqlStatement read(Database(), "SELECT user_id FROM local_player WHERE slot = 1");
        if (read && read.Row() && !read.Text(0).empty())
            return read.Text(0);
        Failed(read.Failure());
        return std::nullopt;
    };
    // Read first: a profile that is there takes no write, so a busy file does not hold sign-in.
    if (auto id = stored())
        return *id;
    std::string id = NewUserId();
    // One statement: a second instance on the same folder keeps the profile the first one made.
    SqlStatement create(Database(), "INSERT OR IGNORE INTO local_player (slot, user_id) VALUES (1, ?)");
    if (create && !create.Bind(1, id).Done())
        world.GetLog().Warning(
            "game services: cannot store the player profile; it is kept for this run only");
    // Read again instead of trusting id: if another instance stored its profile in between, the
    // insert was ignored and that profile's id counts. The new id is used only when nothing can be
    // read back.
    return stored().value_or(id);
}

void LocalGameServices::SignIn(std::function<void(bool)> done) {
    // The id is looked up once and then kept. Before Activate it stays empty, and the caller is
    // told that sign-in failed.
    if (activated && userId.empty())
        userId = LoadOrCreateUserId();
    bool signedIn = !userId.empty();
    world.RunLater([done = std::move(done), signedIn] {
        if (done)
            done(signedIn);
    });
}

void LocalGameServices::Save(Score score) {
    // Kept here until the store's writer has it in the file; for good when the store is in memory
    // or fails first (a full disk, say).
    uint64_t write =
        Database()
            ? world.GetStore().Write({"INSERT INTO leaderboard_scores (leaderboard, "
                                      "user_id, score, reported_at) VALUES (?1, ?2, ?3, ?4)",
                                      {score.leaderboardId, score.userId, score.value, score.reportedAt},
                                      "store the score"})
            : 0;
    // The score is moved only here, after the write above has taken its fields. A write of 0 marks
    // a score that was never handed to the store.
    keptInMemory.push_back({std::move(score), write});
}

// Gives read the scores that are not in the table yet. The list and the queries made by read must
// see the same moment: a write landing between them would show one score twice, once from the list
// and once from the table.
template <class Read> auto LocalGameServices::WithScoresNotWritten(Read&& read) const {
    Store& store = world.GetStore();
    return store.WhileNoWriteLands([&] {
        std::vector<Score> waiting;
        for (const Waiting& kept : keptInMemory)
            if (!store.IsWritten(kept.write))
                waiting.push_back(kept.score);
        return read(waiting);
    });
}

void LocalGameServices::ReportScore(int64_t score, const std::string& leaderboardId,
                                    std::function<void(bool)> done) {
    bool reported = !userId.empty();
    if (reported) {
        lastLeaderboardId = leaderboardId;
        Save({leaderboardId, userId, score, now()});
        // Copied from the kept entry so that the replay gets the very time stored with the score.
        // A second call to now() could differ, and WatchOf would then find no match.
        awaitingReplay = keptInMemory.back().score;
    } else {
        world.GetLog().Warning("game services: not signed in, the score is not reported");
    }
    world.RunLater([done = std::move(done), reported] {
        if (done)
            done(reported);
    });
}

std::vector<LocalGameServices::Score> LocalGameServices::TopScores(const std::string& leaderboardId,
                                                                   size_t count) const {
    return WithScoresNotWritten([&](const std::vector<Score>& waiting) {
        std::vector<Score> scores;
        // The first count rows of the table are enough: a row below them cannot rise when waiting
        // scores are added.
        SqlStatement select(
            Database(), "SELECT user_id, score, reported_at FROM leaderboard_scores WHERE leaderboard = ? "
                        "ORDER BY score DESC, reported_at, rowid LIMIT ?");
        if (select) {
            select.Bind(1, leaderboardId).Bind(2, static_cast<int64_t>(count));
            while (select.Row())
                scores.push_back({leaderboardId, select.Text(0), select.Integer(1), select.Integer(2)});
            // Rows read before the failure are dropped, which leaves the waiting scores alone to
            // make up the result.
            if (Failed(select.Failure()))
                scores.clear();
        }
        for (const Score& score : waiting)
            if (score.leaderboardId == leaderboardId)
                scores.push_back(score);
        // With a count of 3, stored scores of 900, 800 and 700 and a waiting 850 give 900, 850,
        // 800. Being stable, the sort leaves stored scores ahead of waiting ones that tie in value
        // and time.
        std::stable_sort(scores.begin(), scores.end(), Ranks);
        if (scores.size() > count)
            scores.resize(count);
        return scores;
    });
}

// Signed out, or without a score on the board, the entry is a default one; callers tell a real
// entry by its rank above 0, as ranks start at 1.
LocalGameServices::OwnEntry LocalGameServices::OwnEntryOn(const std::string& leaderboardId) const {
    if (userId.empty())
        return {};
    return WithScoresNotWritten(
        [&](const std::vector<Score>& waiting) { return OwnEntryAmong(leaderboardId, waiting); });
}

LocalGameServices::OwnEntry LocalGameServices::OwnEntryAmong(const std::string& leaderboardId,
                                                             const std::vector<Score>& waiting) const {
    std::optional<Score> best;
    SqlStatement own(Database(),
                     "SELECT score, reported_at FROM leaderboard_scores WHERE leaderboard = ? AND "
                     "user_id = ? ORDER BY score DESC, reported_at, rowid LIMIT 1");
    if (own && own.Bind(1, leaderboardId).Bind(2, userId).Row())
        best = Score{leaderboardId, userId, own.Integer(0), own.Integer(1)};
    Failed(own.Failure());
    // A waiting score replaces the stored best only if it ranks strictly ahead, by a higher value
    // or by the same value reached earlier.
    for (const Score& score : waiting)
        if (score.leaderboardId == leaderboardId && score.userId == userId && (!best || Ranks(score, *best)))
            best = score;
    if (!best)
        return {};
    // The rank is one more than the number of higher scores, whoever made them. Ties share it:
    // with 900, 800 and 800, a best of 800 has rank 2, even where the board's rows number the two
    // 2 and 3.
    int64_t above = 0;
    SqlStatement count(Database(),
                       "SELECT count(*) FROM leaderboard_scores WHERE leaderboard = ? AND score > ?");
    if (count && count.Bind(1, leaderboardId).Bind(2, best->value).Row())
        above = count.Integer(0);
    Failed(count.Failure());
    for (const Score& score : waiting)
        if (score.leaderboardId == leaderboardId && score.value > best->value)
            ++above;
    return {static_cast<int>(above) + 1, *best};
}

void LocalGameServices::LoadOwnScore(const std::string& leaderboardId,
                                     std::function<void(const LeaderboardScores&)> done) {
    // valid tells only whether the player is signed in; a signed-in player without a score gets a
    // valid result with an empty own entry.
    LeaderboardScores result{.valid = !userId.empty(), .leaderboardId = leaderboardId, .own = {}};
    if (result.valid) {
        // Asking for a board, like reporting to it, makes it the one ShowLeaderboard opens.
        lastLeaderboardId = leaderboardId;
        OwnEntry own = OwnEntryOn(leaderboardId);
        if (own.rank > 0)
            result.own = {userId, GroupDigits(own.best.value)};
    }
    world.RunLater([done = std::move(done), result] {
        if (done)
            done(result);
    });
}

std::string LocalGameServices::LeaderboardToShow() const {
    if (!lastLeaderboardId.empty())
        return lastLeaderboardId;
    // Nothing was reported or loaded in this run yet, so the board of the row added last is taken.
    // With no rows at all the id is empty.
    SqlStatement latest(Database(), "SELECT leaderboard FROM leaderboard_scores ORDER BY rowid DESC LIMIT 1");
    if (latest && latest.Row())
        return latest.Text(0);
    Failed(latest.Failure());
    return "";
}

void LocalGameServices::ShowLeaderboard() {
    if (!activated) {
        world.GetLog().Warning("game services: not activated, no leaderboard to show");
        return;
    }
    std::string leaderboardId = LeaderboardToShow();
    overlay.SetBoard(leaderboardId);
    // Read once for the whole screen; WatchOf takes entries out of this list as it gives them to
    // rows.
    std::vector<KeptReplay> kept = KeptReplays(world.GetStore()).List();
    std::vector<LeaderboardRow> rows;
    for (const Score& score : TopScores(leaderboardId, RowsShown)) {
        rows.push_back(RowOf(std::to_string(rows.size() + 1) + ".", score));
        rows.back().watch = WatchOf(score, kept);
    }
    OwnEntry own = OwnEntryOn(leaderboardId);
    if (own.rank > 0) {
        LeaderboardRow ownRow = RowOf("You: " + std::to_string(own.rank) + ".", own.best);
        // When the own best is also among the rows above, its replay has usually gone to that row
        // already, and the own row then has no game to watch.
        ownRow.watch = WatchOf(own.best, kept);
        overlay.Show(std::move(rows), std::move(ownRow), "");
    } else
        overlay.Show(std::move(rows), {}, userId.empty() ? "You: not signed in" : "You: no score yet");
}

std::function<void()> LocalGameServices::WatchOf(const Score& score, std::vector<KeptReplay>& kept) {
    // Score and time together identify the game, as AttachReplay keeps a replay under the same
    // pair that was stored with the score.
    auto game = std::find_if(kept.begin(), kept.end(), [&](const KeptReplay& replay) {
        return replay.score == score.value && replay.playedAt == score.reportedAt;
    });
    if (game == kept.end())
        return nullptr;
    // Taken before the erase, which invalidates the iterator.
    int64_t id = game->id;
    kept.erase(game); // one row a game
    // Only the id is captured, and the bytes are read when the row is watched. If the replay has
    // been pruned by then, nothing happens.
    return [this, id] {
        if (std::optional<std::string> replay = KeptReplays(world.GetStore()).Bytes(id))
            world.WatchReplay(std::move(*replay));
    };
}

void LocalGameServices::AttachReplay(std::string replay) {
    if (awaitingReplay)
        KeptReplays(world.GetStore()).Keep(awaitingReplay->value, awaitingReplay->reportedAt, replay);
    // One report takes one replay; a second call before the next report keeps nothing.
    awaitingReplay.reset();
}

void LocalGameServices::OnFrame() {
    awaitingReplay.reset(); // its game's last frame has passed
    // Written scores are now read from the table. Until this runs, WithScoresNotWritten leaves
    // them out itself, so they are not counted twice in the meantime.
    std::erase_if(keptInMemory, [&](const Waiting& kept) { return world.GetStore().IsWritten(kept.write); });
    overlay.OnFrame();
}

void LocalGameServices::OnOverlayGui() {
    overlay.OnGui();
}
