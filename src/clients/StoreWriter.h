#pragma once
// The store's writes, carried out on a thread of their own with a connection of their own, so that
// no frame waits on the disk or on another program holding the file. A write the file cannot take
// yet (busy) waits in the queue and is tried again until it can; any other failure stops the
// writer, and what was still queued stays in the game's memory only.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

struct sqlite3;

struct StoreWrite {
    std::string sql;
    std::vector<std::variant<int64_t, double, std::string>> values; // bound to ?1, ?2, ...
    std::string what; // for the failure line: "write \"BestScore\""
};

class StoreWriter {
  public:
    StoreWriter() = default;
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // Every connection to the file: each commit on the disk before it counts as done, and a small
    // page cache, as a long-played leaderboard would otherwise fill the default 2 MB one by one.
    static constexpr const char* ConnectionSettings = "PRAGMA synchronous=FULL; PRAGMA cache_size=-256";

    // Opens its own connection to the file and starts the thread; false, with why, on failure. A
    // build without threads (the browser's) writes through the game's own connection instead,
    // at once and again at each Pump while the file is busy.
    bool Start(const std::string& path, sqlite3* gameConnection, std::string& why);
    bool Running() const { return (thread.joinable() || borrowed) && !stopping; }
    void Pump();

    // Numbered in order from 1; the writes go into the file in that order.
    uint64_t Queue(StoreWrite write);
    // Every write numbered up to this one is in the file.
    uint64_t Written() const { return written.load(); }
    size_t Waiting() const;

    // What the thread met since the last call, for the main thread's log.
    struct News {
        bool busy = false; // the file stayed busy and writes wait
        bool free = false; // the waiting writes went in after all
        std::optional<std::string> failure;
    };
    News TakeNews();

    // Waits until every queued write is in the file, the writer failed, or the time is up.
    bool Flush(std::chrono::milliseconds bound);
    // Asks the thread to end, leaving what is still queued unwritten; no write lands after it.
    void Halt();
    // Halts and waits for the thread to end.
    void Stop();

    // Runs a read of the file while no write goes in: its result and Written() agree.
    template <class Read> auto WhileNoWriteLands(Read&& read) {
        std::lock_guard hold(landing);
        return read();
    }

  private:
    enum class Outcome { Written, Busy, Failed };
    void Run();
    Outcome Apply(uint64_t number, const StoreWrite& write, std::string& why);
    bool Exec(const char* sql);
    void Tell(News news);

    sqlite3* db = nullptr;
    bool borrowed = false; // db is the game's connection: no thread
    std::thread thread;
    mutable std::mutex mutex; // guards queue and news
    std::condition_variable wake;
    std::deque<std::pair<uint64_t, StoreWrite>> queue;
    uint64_t lastQueued = 0;
    News news;
    std::atomic<bool> stopping{false};
    bool failed = false;
    std::atomic<uint64_t> written{0};
    std::mutex landing; // held while a write commits and while a read must not see one land
};
