/*
 * Commits numbered writes to the database one at a time, each in a transaction of its own. Queue
 * appends them; the loop in Run, or Pump on the caller's own thread where there is no other, takes
 * the front one through Apply and removes it only once it is committed. A busy write therefore
 * keeps its place and no later one overtakes it, while another failure ends the writing. mutex
 * covers the queue and the news, landing covers the commit, and nothing is written before Start.
 */
#include "clients/StoreWriter.h"

#include <algorithm>
#include <sqlite3.h>
#include <utility>

namespace {
using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

#ifdef __EMSCRIPTEN__
constexpr bool WriteOnAThread = false;
#else
constexpr bool WriteOnAThread = true;
#endif

// A busy file is tried again soon, then less often, never given up on.
constexpr milliseconds FirstRetry{2}, LongestRetry{250};
// Another instance's own write holds the file for a moment: only a longer wait is worth a line.
constexpr milliseconds BusyWorthALine{1000};

// The low byte holds the primary code, so extended codes count too: SQLITE_BUSY_SNAPSHOT is 517,
// and 517 & 0xff is 5, SQLITE_BUSY.
bool IsBusy(int code) {
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

void Bind(sqlite3_stmt* statement, int index, const std::variant<int64_t, double, std::string>& value) {
    if (auto* number = std::get_if<int64_t>(&value))
        sqlite3_bind_int64(statement, index, *number);
    else if (auto* real = std::get_if<double>(&value))
        sqlite3_bind_double(statement, index, *real);
    else
        sqlite3_bind_text(statement, index, std::get<std::string>(value).c_str(), -1, SQLITE_TRANSIENT);
}
} // namespace

StoreWriter::~StoreWriter() {
    Stop();
}

bool StoreWriter::Start(const std::string& path, sqlite3* gameConnection, std::string& why) {
    if (!WriteOnAThread) {
        db = gameConnection;
        borrowed = true;
        return true;
    }
    // Without the CREATE flag the file must already exist. No busy timeout is set on this
    // connection, so a held file answers at once and the waiting happens in Run, where Halt can
    // cut it short.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        !Exec(ConnectionSettings)) {
        why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
        return false;
    }
    thread = std::thread([this] { Run(); });
    return true;
}

bool StoreWriter::Exec(const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

uint64_t StoreWriter::Queue(StoreWrite write) {
    std::unique_lock hold(mutex);
    queue.emplace_back(++lastQueued, std::move(write));
    // The thread and a waiting Flush share this condition variable, so both are woken and check
    // their own conditions.
    wake.notify_all();
    uint64_t number = lastQueued;
    if (borrowed) {
        hold.unlock();
        Pump();
    }
    return number;
}

void StoreWriter::Pump() {
    std::string why;
    // Only a borrowed connection is pumped, and then no thread was started, so the queue and the
    // news are used here without the mutex.
    while (borrowed && !stopping && !failed && !queue.empty()) {
        Outcome outcome = Apply(queue.front().first, queue.front().second, why);
        if (outcome == Outcome::Busy)
            return;
        if (outcome == Outcome::Failed) {
            news.failure = "cannot " + queue.front().second.what + ": " + why;
            failed = true;
            return;
        }
        queue.pop_front();
    }
}

size_t StoreWriter::Waiting() const {
    std::lock_guard hold(mutex);
    return queue.size();
}

StoreWriter::News StoreWriter::TakeNews() {
    std::lock_guard hold(mutex);
    return std::exchange(news, {});
}

void StoreWriter::Tell(News told) {
    std::lock_guard hold(mutex);
    news.busy = news.busy || told.busy;
    // A later busy spell withdraws a "free" that nobody has taken yet.
    news.free = told.free || (news.free && !told.busy);
    if (told.failure)
        news.failure = told.failure;
}

bool StoreWriter::Flush(milliseconds bound) {
    Pump();
    std::unique_lock hold(mutex);
    wake.wait_for(hold, bound,
                  [&] { return queue.empty() || failed || stopping.load() || !thread.joinable(); });
    return queue.empty();
}

void StoreWriter::Halt() {
    // Set under the mutex, so the thread cannot miss the wake-up between checking stopping and
    // going to sleep.
    std::lock_guard hold(mutex);
    stopping = true;
    wake.notify_all();
}

void StoreWriter::Stop() {
    Halt();
    if (thread.joinable())
        thread.join();
    // Closed only after the join, as the thread uses db to its end; a borrowed connection stays
    // with its owner.
    if (!borrowed)
        sqlite3_close(db);
    db = nullptr;
}

void StoreWriter::Run() {
    milliseconds retry = FirstRetry;
    SteadyClock::time_point busySince{};
    bool busy = false;
    bool toldBusy = false;
    std::unique_lock hold(mutex);
    while (true) {
        wake.wait(hold, [&] { return stopping.load() || !queue.empty(); });
        if (stopping)
            break;
        // A copy, so that Queue can append while the disk is at work. Only this thread removes
        // entries, so the front is still this write when it is popped below.
        auto [number, write] = queue.front();
        hold.unlock();
        std::string why;
        Outcome outcome = Apply(number, write, why);
        if (outcome == Outcome::Written) {
            // Tell locks the mutex itself, so it must be called while hold is released.
            if (toldBusy)
                Tell({.busy = false, .free = true, .failure = {}});
            busy = false;
            toldBusy = false;
            retry = FirstRetry;
        } else if (outcome == Outcome::Busy) {
            if (!busy)
                busySince = SteadyClock::now();
            busy = true;
            if (!toldBusy && SteadyClock::now() - busySince >= BusyWorthALine) {
                Tell({.busy = true, .free = false, .failure = {}});
                toldBusy = true;
            }
        } else {
            Tell({.failure = "cannot " + write.what + ": " + why});
        }
        hold.lock();
        if (outcome == Outcome::Failed) {
            failed = true;
            wake.notify_all();
            break;
        }
        if (outcome == Outcome::Written) {
            queue.pop_front();
            wake.notify_all();
        } else {
            // Only stopping ends this pause early, not a newly queued write. The pauses double up
            // to the limit: 2, 4, 8 and so on to 128, then 250 ms.
            wake.wait_for(hold, retry, [&] { return stopping.load(); });
            retry = std::min(retry * 2, LongestRetry);
        }
    }
}

StoreWriter::Outcome StoreWriter::Apply(uint64_t number, const StoreWrite& write, std::string& why) {
    auto failedWith = [&](int code) {
        // The message is taken before the rollback, which would replace it with its own result.
        why = sqlite3_errmsg(db);
        Exec("ROLLBACK");
        return IsBusy(code) ? Outcome::Busy : Outcome::Failed;
    };
    // The write lock first: a busy file answers here, before anything is changed.
    if (!Exec("BEGIN IMMEDIATE"))
        return failedWith(sqlite3_errcode(db));
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, write.sql.c_str(), -1, &statement, nullptr);
    for (size_t i = 0; code == SQLITE_OK && i < write.values.size(); ++i)
        Bind(statement, static_cast<int>(i + 1), write.values[i]);
    if (code == SQLITE_OK)
        code = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE)
        return failedWith(code);
    // From here to the update of written, no read under WhileNoWriteLands can run, so it never
    // sees the row without its number. A stop noticed here rolls back, and Busy leaves the write
    // in the queue.
    std::lock_guard hold(landing);
    if (stopping) {
        Exec("ROLLBACK");
        return Outcome::Busy;
    }
    if (!Exec("COMMIT"))
        return failedWith(sqlite3_errcode(db));
    written = number;
    return Outcome::Written;
}
