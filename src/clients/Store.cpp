#include "clients/Store.h"

#include "clients/SqlStatement.h"
#include "engine/Log.h"
#include "engine/World.h"

#include <chrono>
#include <climits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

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

// A pipe or a device where the file should be would hold the start for ever, or feed it anything.
bool IsRegularOrAbsent(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) != 0 ? errno == ENOENT : S_ISREG(status.st_mode);
}

bool IsBusy(int code) {
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}
} // namespace

Store::~Store() {
    FinishWrites();
    Close();
}

void Store::FinishWrites() {
    if (writer.Running() && !Flush(ExitWait) && log && !failed)
        log->Warning("store: " + std::to_string(writer.Waiting()) +
                     " writes could not be stored before the end, the file stayed busy");
    writer.Stop();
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

bool Store::TakeNewsOfLastingForTheVisitOnly() {
    if (!lastsForTheVisitOnly || toldOfLastingForTheVisitOnly)
        return false;
    toldOfLastingForTheVisitOnly = true;
    return true;
}

void Store::Fail(const std::string& what) {
    if (!failed && log)
        log->Error("store: " + what +
                   "; settings are kept in memory for this run and the file is left as it is");
    failed = true;
    // Not waited for: a read of the leaderboard may hold the writer's last write back.
    writer.Halt();
    Close();
}

bool Store::FailWithWhatCanBeRead(const std::string& path, const std::string& what) {
    Close();
    bool read = ReadReadOnly(path);
    Fail(what + (read ? "; its settings were read" : ""));
    return false;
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
    if (!IsRegularOrAbsent(path)) {
        Fail(path + " is no regular file");
        return false;
    }
    if (!OpenForWriting(path, why))
        return FailWithWhatCanBeRead(path, "cannot write to " + path + ": " + why);
    // Everything is read before the first write: a damaged file is left as it was found. A file
    // that is whole but cannot be read here (a folder that cannot hold its journal, another
    // program holding it for itself) is read another way.
    if (!ReadSettings(db, why))
        return FailWithWhatCanBeRead(path, "cannot read every setting in " + path + ": " + why);
    // The table first: in the file's own journal mode a failure there rolls back to the file as it
    // was; the switch to WAL is the last write.
    if (!Exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value INTEGER NOT NULL)") ||
        !SwitchToWal() || !Exec(StoreWriter::ConnectionSettings)) {
        Fail("cannot write to " + path + ": " + ErrorOf(db));
        return false;
    }
    if (!writer.Start(path, db, why)) {
        Fail("cannot write to " + path + ": " + why);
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
    SqlStatement tables(from,
                        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'");
    if (!tables || !tables.Row()) {
        why = ErrorOf(from);
        return false;
    }
    if (tables.Integer(0) == 0)
        return true;
    SqlStatement settings(from, "SELECT key, value FROM settings WHERE key IS NOT NULL");
    while (settings && settings.Row()) {
        std::string key = settings.Text(0);
        memory[key] = ValueOf(key, settings, 1);
    }
    if (settings && settings.Code() == SQLITE_DONE)
        return true;
    why = ErrorOf(from);
    return false;
}

bool Store::ReadReadOnly(const std::string& path) {
    if (!IsRegularOrAbsent(path))
        return false;
    auto read = [&](const std::string& uri) {
        sqlite3* readOnly = nullptr;
        std::string ignored;
        bool done = sqlite3_open_v2(uri.c_str(), &readOnly, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                    nullptr) == SQLITE_OK &&
                    ReadSettings(readOnly, ignored);
        sqlite3_close(readOnly);
        return done;
    };
    // A folder we cannot write to cannot hold the journal files: read-only may still read it. A copy
    // with its write-ahead log reads what another program holding the file for itself keeps from
    // us; as a last resort, the file as it is on disk.
    return read(UriOf(path, "?mode=ro")) || ReadFromCopy(path) || read(UriOf(path, "?immutable=1"));
}

bool Store::ReadFromCopy(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path copy = fs::temp_directory_path(error) / ("kelpira-store-read-" + std::to_string(getpid()));
    fs::remove_all(copy, error);
    bool read = false;
    if (fs::create_directories(copy, error) && fs::copy_file(path, copy / FileName, error)) {
        if (IsRegularOrAbsent(path + "-wal") && fs::exists(path + "-wal", error))
            fs::copy_file(path + "-wal", (copy / FileName).string() + "-wal", error);
        sqlite3* copied = nullptr;
        std::string ignored;
        read = !error &&
               sqlite3_open_v2((copy / FileName).c_str(), &copied, SQLITE_OPEN_READWRITE, nullptr) ==
                   SQLITE_OK &&
               ReadSettings(copied, ignored);
        sqlite3_close(copied);
    }
    fs::remove_all(copy, error);
    return read;
}

int Store::ValueOf(const std::string& key, const SqlStatement& statement, int column) {
    if (!statement.IsInteger(column)) {
        if (noNumber.insert(key).second && log)
            log->Warning(
                "store: \"" + key +
                "\" holds no whole number; it reads as 0, and the next value the game writes replaces it");
        return 0;
    }
    int64_t value = statement.Integer(column);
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
    // What the game wrote is its own until it is in the file.
    auto written = lastWrite.find(key);
    if (!db || keptAsStored.count(key) || (written != lastWrite.end() && !IsWritten(written->second)))
        return known();
    // Another program holding the file for itself makes the read busy: the value known stands.
    sqlite3_busy_timeout(db, 0);
    SqlStatement read(db, "SELECT value FROM settings WHERE key = ?");
    if (read)
        read.Bind(1, key).Row();
    sqlite3_busy_timeout(db, BusyWaitMs);
    int code = read.Code();
    if (code == SQLITE_ROW)
        memory[key] = ValueOf(key, read, 0);
    else if (code == SQLITE_DONE)
        memory.erase(key);
    std::string why = code == SQLITE_ROW || code == SQLITE_DONE || IsBusy(code) ? "" : ErrorOf(db);
    // A failed read falls back on the value read before, never on 0.
    if (!why.empty())
        Fail("cannot read \"" + key + "\": " + why);
    return known();
}

void Store::SetInt(const std::string& key, int value) {
    memory[key] = value;
    if (!db || keptAsStored.count(key))
        return;
    lastWrite[key] = Write({"INSERT INTO settings (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                            {key, int64_t{value}},
                            "write \"" + key + "\""});
}

uint64_t Store::Write(StoreWrite write) {
    return db && writer.Running() ? writer.Queue(std::move(write)) : 0;
}

void Store::Poll() {
    if (!writer.Running())
        return;
    writer.Pump();
    StoreWriter::News news = writer.TakeNews();
    if (news.failure)
        Fail(*news.failure);
    else if (news.busy && log)
        log->Warning("store: the file is busy, another program holds it; " +
                     std::to_string(writer.Waiting()) + " writes wait in memory and go in when it is free");
    else if (news.free && log)
        log->Info("store: the writes that waited for the busy file are stored");
}

void Store::PollEachFrame(World& world) {
    world.AddFrameHook([this](World&) {
        Poll();
        return true;
    });
}

bool Store::Flush(std::chrono::milliseconds bound) {
    if (writer.Running())
        writer.Flush(bound);
    Poll();
    return !writer.Running() || writer.Waiting() == 0;
}

std::string Store::CheckIntegrity() const {
    if (!db)
        return "the store is in memory";
    std::string result;
    SqlStatement check(db, "PRAGMA integrity_check");
    while (check && check.Row())
        result += check.Text(0);
    return result.empty() ? ErrorOf(db) : result;
}
