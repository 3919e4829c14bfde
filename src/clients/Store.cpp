#include "clients/Store.h"

#include "engine/Log.h"

#include <chrono>
#include <climits>
#include <sqlite3.h>
#include <system_error>
#include <thread>

namespace {
// A file URI for SQLite: the characters it reads as URI syntax are percent-encoded.
std::string UriOf(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + query;
}

std::string ErrorOf(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}
} // namespace

Store::~Store() {
    Close();
}

void Store::Close() {
    // _v2: a failure found while a statement of the leaderboard is still open closes the database
    // once that statement is finalised, instead of leaving it open.
    if (db)
        sqlite3_close_v2(db);
    db = nullptr;
}

bool Store::Exec(const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void Store::Fail(const std::string& what) {
    if (!failed && log)
        log->Error("store: " + what +
                   "; settings are kept in memory for this run and the file is left as it is");
    failed = true;
    Close();
}

bool Store::Open(const std::filesystem::path& folder, Log& logTo) {
    log = &logTo;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        Fail("cannot create the data folder " + folder.string() + ": " + error.message());
        return false;
    }
    std::string path = (folder / FileName).string(), why;
    if (!OpenForWriting(path, why)) {
        Close();
        bool read = ReadReadOnly(path);
        Fail("cannot write to " + path + ": " + why + (read ? "; its settings were read" : ""));
        return false;
    }
    // Everything is read before the first write: a damaged file is left as it was found.
    if (!ReadSettings(db, why)) {
        Fail("cannot read every setting in " + path + ": " + why);
        return false;
    }
    // The table first: in the file's own journal mode a failure there rolls back to the file as it
    // was; the switch to WAL is the last write.
    if (!Exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value INTEGER NOT NULL)") ||
        !SwitchToWal() || !Exec("PRAGMA synchronous=FULL")) {
        Fail("cannot write to " + path + ": " + ErrorOf(db));
        return false;
    }
    return true;
}

bool Store::SwitchToWal() {
    // The switch needs the file to itself, and SQLite answers busy at once rather than waiting while
    // another instance starting beside this one reads it: wait as every other write does.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(BusyWaitMs);
    while (!Exec("PRAGMA journal_mode=WAL")) {
        if (sqlite3_errcode(db) != SQLITE_BUSY || std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool Store::OpenForWriting(const std::string& path, std::string& why) {
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        why = ErrorOf(db);
        return false;
    }
    // Another instance on the same folder may hold the write lock for a moment.
    sqlite3_busy_timeout(db, BusyWaitMs);
    if (sqlite3_db_readonly(db, "main") == 1) {
        why = "the file is read-only";
        return false;
    }
    return true;
}

bool Store::ReadSettings(sqlite3* from, std::string& why) {
    // A new or foreign file has no settings table yet: nothing to read, and it is no failure.
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(
        from, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'", -1, &statement,
        nullptr);
    bool hasSettings = code == SQLITE_OK && (code = sqlite3_step(statement)) == SQLITE_ROW &&
                       sqlite3_column_int(statement, 0) > 0;
    if (code == SQLITE_ROW)
        code = SQLITE_DONE;
    sqlite3_finalize(statement);
    statement = nullptr;
    if (hasSettings) {
        code = sqlite3_prepare_v2(from, "SELECT key, value FROM settings WHERE key IS NOT NULL", -1,
                                  &statement, nullptr);
        if (code == SQLITE_OK)
            while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
                std::string key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                memory[key] = ValueOf(key, statement, 1);
            }
    }
    if (code != SQLITE_DONE)
        why = ErrorOf(from);
    sqlite3_finalize(statement);
    return code == SQLITE_DONE;
}

bool Store::ReadReadOnly(const std::string& path) {
    // A folder we cannot write to cannot hold the journal files either: as a last resort read the
    // file as it is on disk.
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        sqlite3* readOnly = nullptr;
        std::string ignored;
        bool read = sqlite3_open_v2(UriOf(path, query).c_str(), &readOnly,
                                    SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
                    ReadSettings(readOnly, ignored);
        sqlite3_close(readOnly);
        if (read)
            return true;
    }
    return false;
}

int Store::ValueOf(const std::string& key, sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) != SQLITE_INTEGER) {
        if (keptAsStored.insert(key).second && log)
            log->Warning("store: \"" + key + "\" holds no whole number; it reads as 0 and is left as stored");
        return 0;
    }
    sqlite3_int64 value = sqlite3_column_int64(statement, column);
    if (value >= INT_MIN && value <= INT_MAX)
        return static_cast<int>(value);
    int held = value < 0 ? INT_MIN : INT_MAX;
    if (keptAsStored.insert(key).second && log)
        log->Warning("store: \"" + key + "\" holds " + std::to_string(value) +
                     ", beyond what this game keeps; it reads as " + std::to_string(held) +
                     " and is left as stored");
    return held;
}

int Store::GetInt(const std::string& key) {
    auto known = [&] {
        auto found = memory.find(key);
        return found == memory.end() ? 0 : found->second;
    };
    if (!db || keptAsStored.count(key))
        return known();
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?", -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        code = sqlite3_step(statement);
    }
    if (code == SQLITE_ROW)
        memory[key] = ValueOf(key, statement, 0);
    else if (code == SQLITE_DONE)
        memory.erase(key);
    std::string why = code == SQLITE_ROW || code == SQLITE_DONE ? "" : ErrorOf(db);
    sqlite3_finalize(statement);
    // A failed read falls back on the value read before, never on 0.
    if (!why.empty())
        Fail("cannot read \"" + key + "\": " + why);
    return known();
}

void Store::SetInt(const std::string& key, int value) {
    memory[key] = value;
    if (!db || keptAsStored.count(key))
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
    std::string why = ok ? "" : ErrorOf(db);
    sqlite3_finalize(statement);
    if (!ok)
        Fail("cannot write \"" + key + "\": " + why);
}

std::string Store::CheckIntegrity() const {
    if (!db)
        return "the store is in memory";
    std::string result;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        result += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    return result.empty() ? ErrorOf(db) : result;
}
