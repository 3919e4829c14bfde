#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>

class Log;
struct sqlite3;
struct sqlite3_stmt;

// Integers by key, 0 when absent, durable the moment they are written. Kept in one SQLite file
// in the data folder. A store that cannot be opened, read or written is reported in one line and
// the game goes on in memory with every value it could read, never writing to that file again
// in this run and never deleting it.
class Store {
  public:
    Store() = default;
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens (or creates) the store file in the folder; false, with an error line, on failure.
    bool Open(const std::filesystem::path& folder, Log& log);
    bool IsPersistent() const { return db != nullptr; }

    int GetInt(const std::string& key);
    void SetInt(const std::string& key, int value);

    // SQLite's integrity check of the open file: "ok", or what is wrong with it.
    std::string CheckIntegrity() const;

    // The open database, for other persistent records kept beside the settings (or null).
    sqlite3* Database() const { return db; }
    // For the keepers of those records too: reports the database's failure (the first one only)
    // and closes it; from then on the store runs in memory.
    void Fail(const std::string& what);

    static constexpr const char* FileName = "kelpira.sqlite3";

  private:
    bool OpenForWriting(const std::string& path, std::string& why);
    bool ReadSettings(sqlite3* from, std::string& why);
    bool ReadReadOnly(const std::string& path);
    int ValueOf(const std::string& key, sqlite3_stmt* statement, int column);
    void Close();
    bool Exec(const char* sql);
    bool SwitchToWal();

    // How long a write waits for another instance on the same folder to finish its own.
    static constexpr int BusyWaitMs = 5000;

    sqlite3* db = nullptr;
    Log* log = nullptr;
    bool failed = false;
    std::map<std::string, int> memory;  // every value read or written in this run
    std::set<std::string> keptAsStored; // stored values this game cannot hold: never overwritten
};
