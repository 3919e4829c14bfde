/*
 * Keeps one row per service in the database and a copy in memory. Each access to the database goes
 * through Ready first, which creates the table when it is missing and fails when there is no
 * database; the copy then carries the player alone.
 */
#include "clients/online/PlayerRecord.h"

#include "clients/SqlStatement.h"
#include "clients/Store.h"

bool PlayerRecord::Ready() {
    sqlite3* db = store.Database();
    return db && sqlite3_exec(db,
                              "CREATE TABLE IF NOT EXISTS online_player (service TEXT PRIMARY KEY, "
                              "player_id TEXT NOT NULL, token TEXT NOT NULL)",
                              nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<OnlinePlayer> PlayerRecord::Load() {
    // A player already in memory saves the query.
    if (memory || !Ready())
        return memory;
    SqlStatement select(store.Database(), "SELECT player_id, token FROM online_player WHERE service = ?");
    if (select && select.Bind(1, service).Row())
        memory = OnlinePlayer{select.Text(0), select.Text(1)};
    return memory;
}

bool PlayerRecord::Save(const OnlinePlayer& player) {
    // Set before the database is tried, so Load still returns the player after a failed write.
    memory = player;
    if (!Ready())
        return false;
    SqlStatement upsert(store.Database(),
                        "INSERT OR REPLACE INTO online_player (service, player_id, token) VALUES (?, ?, ?)");
    return upsert && upsert.Bind(1, service).Bind(2, player.id).Bind(3, player.token).Done();
}

void PlayerRecord::Forget() {
    memory.reset();
    if (!Ready())
        return;
    SqlStatement remove(store.Database(), "DELETE FROM online_player WHERE service = ?");
    if (remove)
        remove.Bind(1, service).Done();
}
