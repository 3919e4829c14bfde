// The engine's figures as one table, each with its goal: frames measured in this process (with
// the autoplay bot timed apart), and whole runs of the game binary (speed, start-up, peak memory,
// window frames and the main thread's heap allocations through --benchmark). Run by make bench
// after the micro-benchmarks.
#include "app/CommandLine.h"
#include "backends/headless/HeadlessBackend.h"
#include "clients/Store.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "rules/ScoringScript.h"
#include "scenes/Game.h"
#include "shell/AutoplayBot.h"
#include "vocabulary/StoredKeys.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

struct Frames {
    double withBot = 0; // seconds a frame
    double bot = 0;
};

// Autoplayed games in this process, from the game scene, frames 600 on (games go on through the title).
Frames PlayFrames(int frames) {
    HeadlessBackend backend;
    Log log;
    Store store;
    World world(backend, store, log);
    world.GetLog().SetEcho(false);
    world.GetRandom().Seed(1);
    Options options;
    InstallGame(world, options);
    AutoplayBot bot(1, false);
    Clock::duration botTime{};
    world.AddInputFeed([&](World& w, Input& input) {
        auto begun = Clock::now();
        bot.Feed(w, input);
        botTime += Clock::now() - begun;
    });
    world.LoadScene(2);
    world.RunFrames(600);
    botTime = {};
    auto begun = Clock::now();
    world.RunFrames(static_cast<uint64_t>(frames));
    double total = Seconds(Clock::now() - begun);
    return {total / frames, Seconds(botTime) / frames};
}

struct Run {
    double wall = 0;
    double cpu = 0;
    long peakKb = 0;
    std::string output;
};

using StoredValues = std::vector<std::pair<const char*, int>>;

// A player's store, as the settings screen leaves it.
void Prepare(const std::string& dataFolder, const StoredValues& values) {
    Log log;
    Store store;
    store.Open(dataFolder, log);
    for (auto [key, value] : values)
        store.SetInt(key, value);
}

// Another program's hold on the store's write lock for as long as it lives.
class BusyStore {
  public:
    explicit BusyStore(const std::string& dataFolder) {
        sqlite3_open((dataFolder + "/" + Store::FileName).c_str(), &db);
        sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    ~BusyStore() { sqlite3_close(db); }
    BusyStore(const BusyStore&) = delete;
    BusyStore& operator=(const BusyStore&) = delete;

  private:
    sqlite3* db = nullptr;
};

// The game binary with these arguments, in a fresh data folder holding these stored values,
// optionally held busy by another program all through the run.
Run RunBinary(const std::string& arguments, bool window, const StoredValues& stored = {}, bool busy = false) {
    std::string folder =
        std::filesystem::temp_directory_path() / ("kelpira-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    if (!stored.empty() || busy)
        Prepare(folder + "/data", stored);
    std::optional<BusyStore> holder;
    if (busy)
        holder.emplace(folder + "/data");
    std::string outputFile = folder + "/output";
    std::string command = std::string(KELPIRA_BINARY) + " " + arguments + " --data-dir " + folder +
                          "/data > " + outputFile + " 2>&1";
    auto begun = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        if (window) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("LP_NUM_THREADS", "2", 1);
        }
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    holder.reset();
    Run run;
    run.wall = Seconds(Clock::now() - begun);
    // The shell's children are counted in its usage once it has waited for them.
    run.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakKb = usage.ru_maxrss;
    std::ifstream file(outputFile);
    run.output.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A figure of the --benchmark line, by the words after it ("ms" after "median", ...).
double Figure(const std::string& line, const std::string& before) {
    auto at = line.find(before);
    return at == std::string::npos ? -1 : std::atof(line.c_str() + at + before.size());
}
double FigureBefore(const std::string& line, const std::string& after) {
    auto at = line.find(after);
    if (at == std::string::npos)
        return -1;
    auto start = line.rfind(' ', at - 2);
    return std::atof(line.c_str() + start + 1);
}

// A row without a goal (met empty) is there to explain the others.
void Row(const char* figure, const std::string& measured, const char* goal, std::optional<bool> met) {
    const char* verdict = !met ? "" : *met ? "met" : "not";
    std::printf("| %-68s | %-24s | %-16s | %-4s |\n", figure, measured.c_str(), goal, verdict);
}

std::string Format(const char* format, double a, double b = 0, double c = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

bool Ran(const Run& window) {
    return window.output.find("benchmark:") != std::string::npos;
}

void UncappedRow(const char* figure, const Run& window) {
    double median = Figure(window.output, "median "), p99 = Figure(window.output, "p99 ");
    Row(figure, Format("%.2f / %.2f ms", median, p99), "<= 4 / <= 6 ms",
        Ran(window) && median <= 4 && p99 <= 6);
}
} // namespace

int main() {
    Frames frames = PlayFrames(20000);
    double playUs = (frames.withBot - frames.bot) * 1e6, botUs = frames.withBot * 1e6;

    Run speed = RunBinary("--headless --scene 1 --seed 1 --autoplay --seconds 1200", false);
    std::vector<double> starts;
    for (int i = 0; i < 5; ++i)
        starts.push_back(RunBinary("--headless --scene 2 --frames 1", false).wall);
    // Frames 1000 to 1999 of seed 3's game are steady play, as in the steady-frame allocation tests;
    // in seed 1's a life is lost and the course rebuilt.
    Run headlessAllocations =
        RunBinary("--headless --scene 2 --seed 3 --autoplay --frames 2000 --benchmark", false);
    Run headlessLifeLost =
        RunBinary("--headless --scene 2 --seed 1 --autoplay --frames 2000 --benchmark", false);
    const std::string uncapped = "--scene 2 --seed 3 --autoplay --frames 2000 --benchmark --size 1280x720";
    // The store's SmoothEdgesOff: 2 holds 4x, 1 one sample, absent leaves it to the frame governor.
    const StoredValues fourSamples{{stored::SmoothEdgesOff, 2}}, oneSample{{stored::SmoothEdgesOff, 1}};
    Run window = RunBinary(uncapped, true, fourSamples);
    Run singleSample = RunBinary(uncapped, true, oneSample);
    Run governed = RunBinary(uncapped, true);
    // Short games, so that game overs write their scores into the store held busy.
    Run busyStore =
        RunBinary("--scene 2 --seed 3 --autoplay --short-games --frames 3000 --benchmark --size 1280x720",
                  true, oneSample, true);
    auto windowStartMs = [](const StoredValues& stored) {
        std::vector<double> walls;
        for (int i = 0; i < 3; ++i)
            walls.push_back(RunBinary("--scene 2 --frames 1 --size 1280x720", true, stored).wall);
        return Median(walls) * 1000;
    };
    double startMs4x = windowStartMs(fourSamples), startMs1 = windowStartMs(oneSample);
    // Paced as a player sees it, ten seconds; --verbose gives the frame summary with the main thread's CPU.
    constexpr int PacedFrames = 600;
    Run paced = RunBinary("--scene 2 --seed 1 --autoplay --frames " + std::to_string(PacedFrames) +
                              " --size 1280x720 --verbose",
                          true);
    bool windowRan = Ran(window);

    double loadNow[3] = {0, 0, 0};
    getloadavg(loadNow, 3);
    std::printf("\nKELPIRA engine figures (load average %.1f %.1f %.1f, %ld cores)\n\n", loadNow[0],
                loadNow[1], loadNow[2], sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("| %-68s | %-24s | %-16s | %-4s |\n", "figure", "measured", "goal", "");
    std::printf("|%s|%s|%s|%s|\n", std::string(70, '-').c_str(), std::string(26, '-').c_str(),
                std::string(18, '-').c_str(), std::string(6, '-').c_str());
    Row("headless frame of play, logic + physics, without the bot", Format("%.1f us", playUs), "<= 12 us",
        playUs <= 12);
    Row("headless frame of play with the autoplay bot",
        Format("%.1f us (bot %.1f us)", botUs, frames.bot * 1e6), "<= 16 us", botUs <= 16);
    double speedFactor = 1200 / speed.wall;
    Row("game seconds per wall second, autoplay, whole process", Format("%.0fx", speedFactor), ">= 1,000x",
        speedFactor >= 1000);
    double startMs = Median(starts) * 1000;
    Row("headless start to first frame, whole process", Format("%.0f ms", startMs), "<= 20 ms",
        startMs <= 20);
    double headlessMb = static_cast<double>(speed.peakKb) / 1024,
           windowMb = static_cast<double>(window.peakKb) / 1024;
    Row("peak RSS headless / window", Format("%.0f / %.0f MB", headlessMb, windowMb), "<= 12 / <= 80 MB",
        headlessMb <= 12 && windowMb <= 80);
    Row("window start to first drawn frame, 1280x720, llvmpipe 2 threads", Format("%.0f ms", startMs4x),
        "<= 120 ms", windowRan && startMs4x <= 120);
    Row("the same, smooth edges off (1 sample)", Format("%.0f ms", startMs1), "<= 120 ms",
        windowRan && startMs1 <= 120);
    Row("peak RSS window, smooth edges off (1 sample)",
        Format("%.0f MB", static_cast<double>(singleSample.peakKb) / 1024), "<= 80 MB",
        Ran(singleSample) && singleSample.peakKb <= 80 * 1024);
    UncappedRow("uncapped frame, 1280x720, 4x multisampled, median / p99", window);
    UncappedRow("uncapped frame, 1280x720, smooth edges off (1 sample), median / p99", singleSample);
    UncappedRow("uncapped frame, 1280x720, smooth edges AUTO (default), median / p99", governed);
    double busyMedian = Figure(busyStore.output, "median "), busyP99 = Figure(busyStore.output, "p99 "),
           busyMax = Figure(busyStore.output, "max ");
    Row("uncapped frame, smooth edges off, short games, the store held busy: median / p99 / max",
        Format("%.2f / %.2f / %.0f ms", busyMedian, busyP99, busyMax), "<= 4 / <= 6 / < 100 ms",
        Ran(busyStore) && busyMedian <= 4 && busyP99 <= 6 && busyMax < 100);
    // The median frame: the mean also carries the first frames' shader compiles.
    double mainCpuMs = Figure(paced.output, "(median "),
           mainCpuMeanMs = Figure(paced.output, "main-thread CPU ");
    Row("main-thread CPU per paced frame, window, median (mean)",
        Format("%.2f ms (%.2f ms)", mainCpuMs, mainCpuMeanMs), "<= 2 ms", mainCpuMs >= 0 && mainCpuMs <= 2);
    double processCpuMs = paced.cpu / PacedFrames * 1000;
    Row("CPU per paced frame, window, whole process (GL threads too)", Format("%.1f ms", processCpuMs), "",
        std::nullopt);
    const std::string steadyFrames = "heap allocations in frames";
    double headlessSteady = FigureBefore(headlessAllocations.output, steadyFrames);
    double windowSteady = FigureBefore(window.output, steadyFrames);
    Row("allocations in frames 1000-1999 of seed 3's game, headless / window",
        Format("%.0f / %.0f", headlessSteady, windowSteady), "0 / 0",
        headlessSteady == 0 && windowSteady == 0);
    Row("the same frames of seed 1's game (a life lost in them), headless",
        Format("%.0f", FigureBefore(headlessLifeLost.output, steadyFrames)), "", std::nullopt);
    Row("allocations a frame over whole runs (loads too), headless / window",
        Format("%.2f / %.2f", FigureBefore(headlessAllocations.output, "heap allocations a frame"),
               FigureBefore(window.output, "heap allocations a frame")),
        "", std::nullopt);
    std::printf("\nwindow benchmark: %s", windowRan ? window.output.c_str() : "did not run (no GL?)\n");
    std::printf("draw calls a frame in the window: %.1f\n", FigureBefore(window.output, "draw calls"));
    return 0;
}
