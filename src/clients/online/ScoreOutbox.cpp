/*
 * Keeps unsent scores in an SQLite table, and in a vector those that the table did not take. Open
 * comes first: until it succeeds, Database() gives null and added scores go to memory. Rows carry
 * the service they were made for, so Pending() leaves out those of another service without losing
 * them. AttachReplay and Remove work on both places, since a score may be in either.
 */
#include "clients/online/ScoreOutbox.h"

#include "clients/SqlStatement.h"
#include "clients/Store.h"

#include <algorithm>

sqlite3* ScoreOutbox::Database() const {
    // Asked afresh: a store that fails closes its database and goes on in memory.
    return ready ? store.Database() : nullptr;
}

bool ScoreOutbox::Open() {
    sqlite3* db = store.Database();
    // IF NOT EXISTS leaves an older table as it is, columns included, which is why the replay
    // column is probed for next.
    ready = db && sqlite3_exec(db,
                               "CREATE TABLE IF NOT EXISTS score_outbox (idempotency_key TEXT PRIMARY KEY, "
                               "service TEXT NOT NULL, leaderboard TEXT NOT NULL, score INTEGER NOT NULL, "
                               "seconds REAL NOT NULL, replay BLOB)",
                               nullptr, nullptr, nullptr) == SQLITE_OK;
    // An outbox from before replays were sent: its scores go without one.
    if (ready && !SqlStatement(db, "SELECT replay FROM score_outbox"))
        ready = sqlite3_exec(db, "ALTER TABLE score_outbox ADD COLUMN replay BLOB", nullptr, nullptr,
                             nullptr) == SQLITE_OK;
    return ready;
}

// When the row cannot be written the score falls through to memory, so Pending() still lists it
// during this run.
bool ScoreOutbox::Add(const PendingScore& score) {
    SqlStatement insert(Database(), "INSERT INTO score_outbox (idempotency_key, service, leaderboard, score, "
                                    "seconds, replay) VALUES (?, ?, ?, ?, ?, ?)");
    if (insert && insert.Bind(1, score.key)
                      .Bind(2, service)
                      .Bind(3, score.leaderboardId)
                      .Bind(4, score.score)
                      .Bind(5, score.seconds)
                      .BindBytes(6, score.replay)
                      .Done())
        return true;
    memory.push_back(score);
    return false;
}

// A replay can come after its score was added, so it is written over the stored one by key; an
// unknown key changes nothing.
void ScoreOutbox::AttachReplay(const std::string& key, const std::string& replay) {
    for (PendingScore& score : memory)
        if (score.key == key)
            score.replay = replay;
    SqlStatement update(Database(), "UPDATE score_outbox SET replay = ? WHERE idempotency_key = ?");
    if (update)
        update.BindBytes(1, replay).Bind(2, key).Done();
}

void ScoreOutbox::Remove(const std::string& key) {
    std::erase_if(memory, [&](const PendingScore& score) { return score.key == key; });
    SqlStatement remove(Database(), "DELETE FROM score_outbox WHERE idempotency_key = ?");
    if (remove)
        remove.Bind(1, key).Done();
}

std::vector<PendingScore> ScoreOutbox::Pending() const {
    std::vector<PendingScore> pending;
    SqlStatement select(Database(), "SELECT idempotency_key, leaderboard, score, seconds, replay FROM "
                                    "score_outbox "
                                    "WHERE service = ? ORDER BY rowid");
    if (select) {
        select.Bind(1, service);
        while (select.Row())
            pending.push_back(
                {select.Text(0), select.Text(1), select.Integer(2), select.Real(3), select.Bytes(4)});
    }
    // Memory needs no filter by service: this object keeps one service for its whole life.
    pending.insert(pending.end(), memory.begin(), memory.end());
    return pending;
}
