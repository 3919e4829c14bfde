/*
 * Stores replays as rows of a table in the store's SQLite database. List gives ids, scores and
 * times without the replay bytes, which Bytes then reads for a single id.
 */
#include "clients/KeptReplays.h"

#include "clients/SqlStatement.h"
#include "clients/Store.h"

sqlite3* KeptReplays::Database() const {
    sqlite3* db = store.Database();
    // Run before every use, so no separate set-up call is needed; where the table exists it
    // changes nothing.
    if (db && sqlite3_exec(db,
                           "CREATE TABLE IF NOT EXISTS kept_replays (id INTEGER PRIMARY KEY, "
                           "score INTEGER NOT NULL, played_at INTEGER NOT NULL, replay BLOB NOT NULL)",
                           nullptr, nullptr, nullptr) != SQLITE_OK)
        return nullptr;
    return db;
}

void KeptReplays::Keep(int64_t score, int64_t playedAt, const std::string& replay) {
    sqlite3* db = Database();
    SqlStatement insert(db, "INSERT INTO kept_replays (score, played_at, replay) VALUES (?, ?, ?)");
    // When the new replay is not stored, the old ones are left as they are.
    if (!insert || !insert.Bind(1, score).Bind(2, playedAt).BindBytes(3, replay).Done())
        return;
    // A row goes only if it is in neither set, so with LastKept at 5 at most six stay: the five
    // highest ids and an older best. Of equal best scores the lowest id wins.
    SqlStatement prune(db, "DELETE FROM kept_replays WHERE id NOT IN (SELECT id FROM kept_replays ORDER BY "
                           "id DESC LIMIT ?) AND id NOT IN (SELECT id FROM kept_replays ORDER BY score "
                           "DESC, id LIMIT 1)");
    if (prune)
        prune.Bind(1, LastKept).Done();
}

std::vector<KeptReplay> KeptReplays::List() const {
    std::vector<KeptReplay> kept;
    SqlStatement select(Database(), "SELECT id, score, played_at FROM kept_replays ORDER BY id DESC");
    while (select && select.Row())
        kept.push_back({select.Integer(0), select.Integer(1), select.Integer(2)});
    return kept;
}

std::optional<std::string> KeptReplays::Bytes(int64_t id) const {
    SqlStatement select(Database(), "SELECT replay FROM kept_replays WHERE id = ?");
    if (select && select.Bind(1, id).Row())
        return select.Bytes(0);
    return std::nullopt;
}
