/*
 * Keeps named strings in a database table that the first write creates; a read before that finds
 * no table and gives an empty string. An empty value and an absent row look the same to callers,
 * so storing an empty value deletes the row.
 */
#include "clients/online/TextSettings.h"

#include "clients/SqlStatement.h"
#include "clients/Store.h"

// Read only: a run that never stored a text leaves the store's file as it found it.
std::string StoredText(Store& store, const std::string& name) {
    SqlStatement select(store.Database(), "SELECT value FROM text_settings WHERE name = ?");
    return select && select.Bind(1, name).Row() ? select.Text(0) : std::string();
}

void StoreText(Store& store, const std::string& name, const std::string& value) {
    sqlite3* db = store.Database();
    if (!db ||
        sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS text_settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    SqlStatement write(db, value.empty() ? "DELETE FROM text_settings WHERE name = ?"
                                         : "INSERT OR REPLACE INTO text_settings VALUES (?, ?)");
    write.Bind(1, name);
    // The DELETE has a single placeholder, so there is no second value to bind.
    if (!value.empty())
        write.Bind(2, value);
    write.Done();
}
