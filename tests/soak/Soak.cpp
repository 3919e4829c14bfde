// The soak run: one process plays autoplayed games from the title for a set wall time, then
// checks that every game ended (none went a minute of game time without a cleared gate), that no
// warning or error line was logged, that RSS grew by less than 1 MB after the first minute, that
// every game's score is in the store's leaderboard and that the store passes its integrity check.
#include "app/App.h"
#include "backends/desktop/DesktopBackend.h"
#include "craft/ControlScript.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "rules/ScoringScript.h"
#include "scenes/Game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
using WallClock = std::chrono::steady_clock;
constexpr double StallSeconds = 60;        // game time without a cleared gate: the game has stalled
constexpr double BaselineWallSeconds = 60; // RSS is measured from here
constexpr long MaxRssGrowthKb = 1024;
constexpr int GameScene = 2;
constexpr int TitleScene = 1;

long RssKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Games as the rules see them: one starts when the game scene runs with the game not over, and
// ends when the rules call it over.
class GameCounter {
  public:
    void Look(const World& world) {
        bool playing = world.ActiveScene() == GameScene && !ScoringScript::GameOver;
        double now = world.GetClock().FrameTime();
        if (playing && !wasPlaying) {
            ++started;
            startedAt = now;
        }
        if (!playing || ScoringScript::ClearedWaypoints != clearedBefore) {
            clearedBefore = ScoringScript::ClearedWaypoints;
            lastProgress = now;
        }
        if (!playing && wasPlaying) {
            ++ended;
            scores.push_back(ScoringScript::Score);
        }
        if (playing)
            longest = std::max(longest, now - startedAt);
        wasPlaying = playing;
    }
    bool InGame() const { return wasPlaying; }
    bool Stalled(const World& world) const {
        return wasPlaying && world.GetClock().FrameTime() - lastProgress > StallSeconds;
    }
    // Gives up on the game in progress: it counts as stalled, not as ended.
    void Abandon() {
        wasPlaying = false;
        ++stalled;
    }

    int started = 0, ended = 0, stalled = 0;
    double longest = 0;
    std::vector<int64_t> scores; // of the games that ended, in order

  private:
    bool wasPlaying = false;
    double startedAt = 0, lastProgress = 0;
    int clearedBefore = 0;
};
// The leaderboard's scores in the order they were stored.
std::vector<int64_t> StoredScores(const std::filesystem::path& file) {
    std::vector<int64_t> scores;
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT score FROM leaderboard_scores ORDER BY rowid", -1, &statement,
                           nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            scores.push_back(sqlite3_column_int64(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return scores;
}
} // namespace

int main(int argc, char** argv) {
    double wallSeconds = argc > 1 ? std::stod(argv[1]) : 600;
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("kelpira-soak-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    std::string dataArgument = data.string();
    const char* arguments[] = {"kelpira", "--headless", "--autoplay", "--scene",           "1",
                               "--seed",  "20261224",   "--data-dir", dataArgument.c_str()};
    App app(CreateDesktopBackend, InstallGame);
    if (auto exit = app.Start(static_cast<int>(std::size(arguments)), arguments))
        return *exit;
    World& world = app.GetWorld();
    world.GetLog().SetEcho(false);

    GameCounter games;
    std::vector<std::string> errors; // warning and error lines
    auto start = WallClock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(WallClock::now() - start).count(); };
    long rssAtStart = RssKb(), rssAtBaseline = 0, rssMax = 0;
    // Past the time, the game in progress plays on to its end.
    while (elapsed() < wallSeconds || games.InGame()) {
        if (!app.Step())
            break;
        for (const LogLine& line : world.GetLog().ThisFrame())
            if (line.level == LogLevel::Error || line.level == LogLevel::Warning)
                errors.push_back(line.text);
        games.Look(world);
        if (games.Stalled(world)) {
            // Say where it stuck, then go on from the title.
            std::printf("soak: game %d stalled at %.0f s game time: Score %d, Life %d, ClearedWaypoints %d, "
                        "PlayerSpeed %.1f\n",
                        games.started, world.GetClock().FrameTime(), ScoringScript::Score,
                        ScoringScript::Life, ScoringScript::ClearedWaypoints, ControlScript::PlayerSpeed);
            games.Abandon();
            world.LoadScene(TitleScene);
        }
        if (rssAtBaseline == 0 && elapsed() >= BaselineWallSeconds)
            rssAtBaseline = RssKb();
        rssMax = std::max(rssMax, RssKb());
    }
    std::string integrity = world.GetStore().CheckIntegrity();
    int64_t sqliteHeapKb = sqlite3_memory_used() / 1024;
    int status = app.Finish();
    for (const LogLine& line : world.GetLog().ThisFrame())
        if (line.level == LogLevel::Error || line.level == LogLevel::Warning)
            errors.push_back(line.text);
    long rssAtEnd = RssKb();
    // Read through a connection of its own, after the RSS is taken: its page cache is not the game's.
    std::vector<int64_t> stored = StoredScores(data / Store::FileName);
    bool everyScoreStored = stored == games.scores;
    long growth = rssAtBaseline ? rssAtEnd - rssAtBaseline : 0;

    std::printf(
        "soak: %.0f s wall, %d games played (%d ended, %d stalled), %.0f s game time, longest game %.0f s\n",
        elapsed(), games.started, games.ended, games.stalled, world.GetClock().FrameTime(), games.longest);
    std::printf("soak: RSS %ld kB at start, %ld kB after the first minute, %ld kB at the end (max %ld kB): "
                "%+ld kB\n",
                rssAtStart, rssAtBaseline, rssAtEnd, rssMax, growth);
    std::printf(
        "soak: store integrity: %s; SQLite heap %lld kB; %zu scores stored of %zu games ended; warning and "
        "error lines: %zu\n",
        integrity.c_str(), static_cast<long long>(sqliteHeapKb), stored.size(), games.scores.size(),
        errors.size());
    for (size_t i = 0; i < errors.size() && i < 5; ++i)
        std::printf("soak: line: %s\n", EscapeControls(errors[i]).c_str());

    bool ok = status == 0 && games.stalled == 0 && games.started > 0 && games.started == games.ended &&
              errors.empty() && integrity == "ok" && rssAtBaseline > 0 && growth < MaxRssGrowthKb &&
              everyScoreStored;
    if (games.stalled)
        std::printf("soak: FAILED: %d games cleared no gate for %.0f s of game time\n", games.stalled,
                    StallSeconds);
    if (!everyScoreStored)
        std::printf(
            "soak: FAILED: the leaderboard does not hold exactly the scores of the games that ended\n");
    if (rssAtBaseline == 0)
        std::printf("soak: FAILED: the run was shorter than the first minute the RSS is measured from\n");
    std::printf("soak: %s\n", ok ? "passed" : "FAILED");
    std::filesystem::remove_all(data);
    return ok ? 0 : 1;
}
