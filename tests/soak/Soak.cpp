// The soak run: one process plays autoplayed games from the title for a set wall time, then
// checks that every game ended (none went a minute of game time without a cleared gate), that no
// error line was logged, that RSS grew by less than 1 MB after the first minute, and that the
// store passes its integrity check.
#include "app/App.h"
#include "backends/desktop/DesktopBackend.h"
#include "craft/ControlScript.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "rules/ScoringScript.h"
#include "shell/Game.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
        if (!playing && wasPlaying)
            ++ended;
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

  private:
    bool wasPlaying = false;
    double startedAt = 0, lastProgress = 0;
    int clearedBefore = 0;
};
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
    std::vector<std::string> errors;
    auto start = WallClock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(WallClock::now() - start).count(); };
    long rssAtStart = RssKb(), rssAtBaseline = 0, rssMax = 0;
    // Past the time, the game in progress plays on to its end.
    while (elapsed() < wallSeconds || games.InGame()) {
        if (!app.Step())
            break;
        for (const LogLine& line : world.GetLog().ThisFrame())
            if (line.level == LogLevel::Error)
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
    int status = app.Finish();
    long rssAtEnd = RssKb();
    long growth = rssAtBaseline ? rssAtEnd - rssAtBaseline : 0;

    std::printf(
        "soak: %.0f s wall, %d games played (%d ended, %d stalled), %.0f s game time, longest game %.0f s\n",
        elapsed(), games.started, games.ended, games.stalled, world.GetClock().FrameTime(), games.longest);
    std::printf("soak: RSS %ld kB at start, %ld kB after the first minute, %ld kB at the end (max %ld kB): "
                "%+ld kB\n",
                rssAtStart, rssAtBaseline, rssAtEnd, rssMax, growth);
    std::printf("soak: store integrity: %s; error lines: %zu\n", integrity.c_str(), errors.size());
    for (size_t i = 0; i < errors.size() && i < 5; ++i)
        std::printf("soak: error: %s\n", EscapeControls(errors[i]).c_str());

    bool ok = status == 0 && games.stalled == 0 && games.started > 0 && games.started == games.ended &&
              errors.empty() && integrity == "ok" && rssAtBaseline > 0 && growth < MaxRssGrowthKb;
    if (games.stalled)
        std::printf("soak: FAILED: %d games cleared no gate for %.0f s of game time\n", games.stalled,
                    StallSeconds);
    if (rssAtBaseline == 0)
        std::printf("soak: FAILED: the run was shorter than the first minute the RSS is measured from\n");
    std::printf("soak: %s\n", ok ? "passed" : "FAILED");
    std::filesystem::remove_all(data);
    return ok ? 0 : 1;
}
