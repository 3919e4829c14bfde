/*
 * Keeps integer settings in SQLite, with a map in memory to fall back on. While the database is
 * open, reads come from it and writes go to both places. The first failure in Open or SetInt goes
 * through ReportFailure, which logs it, copies the stored rows into the map and closes the
 * database. From then on a null db sends reads and writes to the map alone.
 */
#include "platform/Store.h"

#include "platform/Log.h"

#include <sqlite3.h>
#include <system_error>

Store::~Store() {
    Close();
}

void Store::Close() {
    if (db)
        sqlite3_close(db);
    db = nullptr;
}

// emplace leaves existing keys alone, so a newer value in memory wins: if SetInt put 5 in the map
// and its write failed over a stored 3, the 5 stays.
void Store::KeepStoredValuesInMemory() {
    sqlite3_stmt* statement = nullptr;
    if (db && sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            memory.emplace(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                           sqlite3_column_int(statement, 1));
    sqlite3_finalize(statement);
}

bool Store::Exec(const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The order matters: the error text and the stored rows both need the open database, so Close
// comes last.
void Store::ReportFailure(const std::string& what) {
    if (log)
        log->Error("store: " + what + (db ? std::string(": ") + sqlite3_errmsg(db) : std::string()) +
                   "; settings are kept in memory for this run");
    KeepStoredValuesInMemory();
    Close();
}

bool Store::Open(const std::filesystem::path& folder, Log& logTo) {
    // Only the address is kept, so the log must live as long as SetInt may be called.
    log = &logTo;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        ReportFailure("cannot create the data folder " + folder.string() + ": " + error.message());
        return false;
    }
    std::string path = (folder / FileName).string();
    // SQLite can hand back a handle even when opening fails; ReportFailure reads its message and
    // then closes it.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        ReportFailure("cannot open " + path);
        return false;
    }
    // Waits up to two seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db, 2000);
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=FULL") ||
        !Exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value INTEGER NOT NULL)")) {
        ReportFailure("cannot use " + path);
        return false;
    }
    return true;
}

int Store::GetInt(const std::string& key) {
    if (!db) {
        auto found = memory.find(key);
        return found == memory.end() ? 0 : found->second;
    }
    sqlite3_stmt* statement = nullptr;
    int value = 0;
    if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?", -1, &statement, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    return value;
}

void Store::SetInt(const std::string& key, int value) {
    // The map is updated before the database, so the value survives a failed write.
    memory[key] = value;
    if (!db)
        return;
    sqlite3_stmt* statement = nullptr;
    bool ok = sqlite3_prepare_v2(db,
                                 "INSERT INTO settings (key, value) VALUES (?, ?) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                 -1, &statement, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(statement, 2, value);
        ok = sqlite3_step(statement) == SQLITE_DONE;
    }
    sqlite3_finalize(statement);
    if (!ok) {
        // Keep what is already stored readable from memory for the rest of the run.
        ReportFailure("cannot write \"" + key + "\"");
    }
}
