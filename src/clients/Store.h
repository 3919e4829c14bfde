#pragma once
#include "clients/StoreWriter.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

class Log;
class World;
struct sqlite3;
class SqlStatement;

// Integers by key, 0 when absent. Kept in one SQLite file in the data folder, written by a thread
// of its own: a value the game wrote is read back from memory until it is in the file, and a file
// another program holds busy only makes the writes wait. A store that cannot be opened, read or
// written is reported in one line and the game goes on in memory with every value it could read,
// never writing to that file again in this run and never deleting it.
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

    // For the keepers of other records beside the settings: queues a write, numbered; 0 when the
    // store is in memory and nothing will be written.
    uint64_t Write(StoreWrite write);
    bool IsWritten(uint64_t number) const { return number != 0 && writer.Written() >= number; }
    // A read of those records that must agree with IsWritten: no write lands while it runs.
    template <class Read> auto WhileNoWriteLands(Read&& read) { return writer.WhileNoWriteLands(read); }

    // Each frame: what the writer met, as log lines.
    void Poll();
    // Polls at each of the world's frames, from its frame hooks (the store outlives the world).
    void PollEachFrame(World& world);
    // Waits until every queued write is in the file or the time is up; true when none is left.
    bool Flush(std::chrono::milliseconds bound);
    // The end of the run: what is queued goes in, within ExitWait, or a line says what could not.
    void FinishWrites();

    // SQLite's integrity check of the open file: "ok", or what is wrong with it.
    std::string CheckIntegrity() const;

    // The open database, for other persistent records kept beside the settings (or null).
    sqlite3* Database() const { return db; }
    // For the keepers of those records too: reports the database's failure (the first one only)
    // and closes it; from then on the store runs in memory.
    void Fail(const std::string& what);

    // Where the file lies may keep nothing past the visit: a page whose browser refuses storage,
    // or fails a save until one goes through. The title says so once.
    void SetLastsForTheVisitOnly(bool visitOnly) { lastsForTheVisitOnly = visitOnly; }
    // True the first time it is asked while the store lasts for the visit only, then never again.
    bool TakeNewsOfLastingForTheVisitOnly();

    static constexpr const char* FileName = "kelpira.sqlite3";

  private:
    bool OpenForWriting(const std::string& path, std::string& why);
    bool ReadSettings(sqlite3* from, std::string& why);
    bool ReadReadOnly(const std::string& path);
    bool ReadFromCopy(const std::string& path);
    bool FailWithWhatCanBeRead(const std::string& path, const std::string& what);
    int ValueOf(const std::string& key, const SqlStatement& statement, int column);
    void Close();
    bool Exec(const char* sql);
    bool SwitchToWal();

    // How long the few writes made at the start (a new file's tables) wait for another instance
    // on the same folder to finish its own; later writes are the writer's, which never gives up.
    static constexpr int BusyWaitMs = 5000;
    // How long the end of a run waits for writes still queued.
    static constexpr std::chrono::milliseconds ExitWait{3000};

    sqlite3* db = nullptr;
    Log* log = nullptr;
    bool failed = false;
    bool lastsForTheVisitOnly = false;
    bool toldOfLastingForTheVisitOnly = false;
    std::map<std::string, int> memory;  // every value read or written in this run
    std::set<std::string> keptAsStored; // stored values this game cannot hold: never overwritten
    std::set<std::string> noNumber;     // stored values that are no whole number: replaced when written
    std::map<std::string, uint64_t> lastWrite; // each key's latest queued write
    StoreWriter writer;
};
