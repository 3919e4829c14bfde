/*
 * Carries one run of the game from the command line to its exit status. Start checks the arguments
 * and builds backend, world and store, Step is then called until it returns false, and Finish
 * settles what was written and gives the status. With --replay a ReplayPlayer steps the world;
 * otherwise the world is played live, and a recorder follows its frames if the game's rules allow
 * it. A live world may also ask to watch a replay, which then takes over the steps until it ends.
 * When Start returns a status the run is over, and neither Step nor Finish may follow.
 */
#include "app/App.h"

#include "app/InputScript.h"
#include "app/Replay.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayWatch.h"
#include "backends/headless/HeadlessBackend.h"
#include "engine/Log.h"
#include "engine/World.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <utility>

namespace {
constexpr int ExitFailure = 1;
constexpr int ExitBadArguments = 2;

// Prints the reason and then the usage, and hands back the status so that Start can return it in
// one statement. Control characters are escaped because the line may quote arguments or file
// contents.
int BadArguments(const std::string& line) {
    std::fprintf(stderr, "kelpira: %s\n%s", EscapeControls(line).c_str(), Usage());
    return ExitBadArguments;
}

// For runs that fail although their arguments were well formed, so the usage is not printed.
int Failure(const std::string& line) {
    std::fprintf(stderr, "kelpira: %s\n", EscapeControls(line).c_str());
    return ExitFailure;
}

// A file the run will write: checked before anything is made, so a bad path costs no run.
bool CanWrite(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::path file(path);
    // A bare name such as "out.png" has no parent, so the current folder is the one examined.
    fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // A missing file is no error here: its status is "not found", and the last test then asks
    // whether the folder lets a new file be made. An existing file must itself be writable.
    auto status = fs::status(file, ignored);
    if (fs::is_directory(status))
        error = path + " is a folder";
    else if (fs::is_fifo(status) || fs::is_socket(status))
        error = path + " is no regular file"; // a pipe with no reader would hold the run for ever
    else if (fs::exists(file, ignored) ? access(path.c_str(), W_OK) != 0
                                       : access(folder.c_str(), W_OK | X_OK) != 0)
        error = "cannot write " + path + ": " + std::strerror(errno);
    else
        return true;
    return false;
}

// The first test knows one file under two names, links included, but needs the files to exist.
// Otherwise the normalized paths are compared, so "data/../data/x" still equals "data/x".
bool SamePath(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error))
        return true;
    auto absoluteA = std::filesystem::weakly_canonical(a, error);
    // The operands run from left to right: the first error check belongs to a, and the last to b,
    // whose path is worked out in between.
    return !error && absoluteA == std::filesystem::weakly_canonical(b, error) && !error;
}

// A trace, capture or demo written over the store, its log or its index would wreck the store.
bool ClearOfTheStore(const std::string& path, const Options& options, std::string& error) {
    std::string store = (std::filesystem::path(ResolveDataDir(options)) / Store::FileName).string();
    // The two companion files may not exist yet, in which case SamePath decides by comparing
    // paths.
    for (const std::string& file : {store, store + "-wal", store + "-shm"})
        if (SamePath(path, file)) {
            error = path + " is the store's own file " + file;
            return false;
        }
    return true;
}

// A folder the run will make, checked without making it: its nearest existing parent must be a
// folder we may write in.
bool CanMakeFolder(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::path existing = fs::absolute(path, ignored);
    // Climbs to the first parent that exists: for "/tmp/a/b" with only "/tmp" present it stops at
    // "/tmp". The root has no relative part, which ends the loop there at the latest.
    while (!fs::exists(existing, ignored) && existing.has_relative_path())
        existing = existing.parent_path();
    if (fs::is_directory(existing, ignored) && access(existing.c_str(), W_OK | X_OK) == 0)
        return true;
    error =
        "cannot make the folder " + path + ": " +
        (fs::is_directory(existing, ignored) ? std::strerror(errno) : existing.string() + " is no folder");
    return false;
}

bool MakeFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    // Judged by the error code, because create_directories also returns false when the folder was
    // already there.
    if (failure)
        error = "cannot make the folder " + folder.string() + ": " + failure.message();
    return !failure;
}

// Asked after a frame has been stepped. A frame limit takes precedence over a time limit, and with
// neither the run goes on until something else ends it.
bool RunOver(const World& world, const Options& options) {
    const Clock& clock = world.GetClock();
    // The first frame has number 0, so with --frames 3 the run is over after frame 2.
    if (options.frames)
        return clock.Frame() + 1 >= *options.frames;
    // The small tolerance absorbs rounding in the summed frame times. Sixty steps of a sixtieth
    // may add up to slightly less than 1 and would otherwise cost an extra frame.
    if (options.seconds)
        return clock.RunTime() + 1e-9 >= *options.seconds;
    return false;
}
} // namespace

App::App(BackendFactory window, GameInstaller install, GameInstaller installServices)
    : window(std::move(window)), install(std::move(install)), installServices(std::move(installServices)) {}

// Defined here because the header only declares the types behind the unique pointers, and deleting
// them needs their full definitions.
App::~App() = default;

std::optional<int> App::Start(int argc, const char* const* argv) {
    // Taken before anything else, since the time to the first frame is counted from here.
    started = std::chrono::steady_clock::now();
    std::string error;
    auto parsed = ParseCommandLine(argc, argv, error);
    if (!parsed)
        return BadArguments(error);
    options = *parsed;
    if (options.help) {
        std::printf("%s", Usage());
        return 0;
    }
    if (options.version) {
        std::printf("kelpira %s (%s)\n", KELPIRA_VERSION, KELPIRA_BUILD_NUMBER);
        return 0;
    }

    std::optional<Replay> replay;
    if (!options.replayFile.empty()) {
        // Loaded ahead of the backend, because the recorded screen and controls replace the
        // options that the window is made from.
        replay = Replay::Load(options.replayFile, error);
        if (!replay)
            return BadArguments("--replay " + error);
        // A watched replay opens on the screen it was played on.
        options.size = replay->screen;
        options.sizeGiven = true;
        options.touch = !replay->keyboardControl;
    }
    if (!options.saveReplayFile.empty() && !CanWrite(options.saveReplayFile, error))
        return BadArguments("--save-replay: " + error);
    // Shared, because the input feed given to the world goes on using the script after Start has
    // returned.
    auto script = std::make_shared<InputScript>();
    if (!options.inputFile.empty() && !script->Load(options.inputFile, error))
        return BadArguments("--input " + error);
    for (auto [option, path] :
         {std::pair{"--trace", &options.traceFile}, std::pair{"--capture", &options.captureFile},
          std::pair{"--demo", &options.demoDir}})
        if (!path->empty() && !ClearOfTheStore(*path, options, error))
            return BadArguments(option + std::string(": ") + error);
    if (!options.traceFile.empty() && !CanWrite(options.traceFile, error))
        return BadArguments("--trace: " + error);
    if (!options.captureFile.empty() && !CanWrite(options.captureFile, error))
        return BadArguments("--capture: " + error);
    if (!options.demoDir.empty() && !CanMakeFolder(options.demoDir, error))
        return BadArguments("--demo: " + error);
    // RunOver is only asked after a frame, so a run of no frames has to end here. The file
    // arguments above have been checked by then, but no window is opened.
    if (options.frames && *options.frames == 0)
        return 0;

    if (options.headless) {
        backend = std::make_unique<HeadlessBackend>(options.size);
    } else {
        backend = window(options, error);
        if (!backend)
            return Failure(error);
    }

    if (replay)
        player = std::make_unique<ReplayPlayer>(std::move(*replay), *backend, !options.headless);
    // A replayed world runs on the player's own backend. The real one stays in the member, and
    // Finish reads the capture from that.
    Backend& played = player ? player->GetBackend() : *backend;
    played.SetTouchFirst(options.touch);
    world = std::make_unique<World>(played, store, log);
    store.PollEachFrame(*world);
    // Without --seed the seed comes from the system, so two runs differ.
    world->GetRandom().Seed(options.seed ? *options.seed : std::random_device{}());
    world->GetLog().SetEchoInfo(options.verbose);
    world->AddInputFeed([script](World& w, Input& input) { script->Feed(w.GetClock().RunTime(), input); });
    // Registers the scenes, so the checks of the scene number and of the replay against this world
    // have to come after it.
    install(*world, options);
    if (!world->HasScene(options.scene))
        return BadArguments("--scene " + std::to_string(options.scene) + ": no such scene");
    if (player) {
        if (std::string mismatch = player->Mismatch(*world); !mismatch.empty())
            return BadArguments("--replay " + options.replayFile + ": " + mismatch);
    }

    // Only now, with every argument good, are the demo's folder, the trace and the store made.
    if (!options.demoDir.empty() && !MakeFolder(options.demoDir, error))
        return BadArguments("--demo: " + error);
    if (!options.traceFile.empty()) {
        if (!trace.Open(options.traceFile, error))
            return Failure(error);
        // The sink keeps a pointer to this App, which is one reason the object must stay where it
        // is while the world runs.
        world->SetTraceSink([this](World& w) { trace.WriteFrame(w); });
    }
    if (player) {
        // The replay's settings in a store of its own: the player's file is not touched. A
        // replay's game is watched, not reported: no game-services client is chosen.
        player->Ready(*world);
    } else {
        // The store is opened first because the services are chosen by what it remembers, and both
        // are ready before the first scene loads.
        world->GetStore().Open(ResolveDataDir(options), world->GetLog());
        if (installServices)
            installServices(*world, options);
        world->LoadScene(options.scene);
        // Games whose rules give no frame state are not recorded. With --save-replay such a run
        // ends in the failure that no replay was written.
        if (world->GetReplayRules().frameState)
            recorder = std::make_unique<ReplayRecorder>(
                *world, world->GetReplayRules(), [this](const Replay& done) { KeepFirstReplay(done); });
    }
    if (options.benchmark || options.verbose)
        stats.emplace();
    return std::nullopt;
}

// Called by the recorder with a finished game. Only the first is kept, so a run of several games
// leaves the replay of its first one in the file.
void App::KeepFirstReplay(const Replay& replay) {
    if (options.saveReplayFile.empty() || replaySaved)
        return;
    // Set before saving, so a failed save is not tried again with a later game. The error is kept,
    // and FinishReplay turns it into the exit status.
    replaySaved = true;
    if (!replay.Save(options.saveReplayFile, replaySaveError))
        world->GetLog().Error("--save-replay: " + replaySaveError);
}

void App::WatchAskedReplay() {
    std::optional<std::string> bytes = world->TakeReplayToWatch();
    if (!bytes)
        return;
    std::string error;
    // An undecodable replay and one that does not fit this game both end up in the same error
    // text. Either costs a warning only, and the game goes on.
    std::optional<Replay> replay = Replay::Decode(*bytes, error);
    if (replay) {
        watch = std::make_unique<ReplayWatch>(std::move(*replay), *backend, install, options);
        error = watch->Mismatch();
    }
    if (!error.empty()) {
        world->GetLog().Warning("the game cannot be watched: " + error);
        watch.reset();
    }
}

// The world is not stepped meanwhile; once the watched game is over, the game goes where its
// rules say (its title, with the board open).
bool App::StepWatch() {
    if (watch->Step())
        return true;
    // Removed before the game is told, so the next Step goes to the world again. The end of a
    // watched game is not the end of the run, hence true in both cases.
    watch.reset();
    if (const auto& after = world->GetReplayRules().afterWatching)
        after(*world);
    return true;
}

// A replay given on the command line comes first, then one being watched, then live play. While a
// game is watched the world's clock stands still, so those frames do not count towards --frames or
// --seconds.
bool App::Step() {
    if (player)
        return player->Step(*world) && !RunOver(*world, options) && !trace.Failed();
    if (watch)
        return StepWatch();
    if (!stats) {
        bool going = world->Step();
        // The recorder sees the frame just played before a replay to watch can take over the next
        // steps.
        if (recorder)
            recorder->AfterFrame();
        WatchAskedReplay();
        return going && !RunOver(*world, options) && !trace.Failed();
    }
    // The clocks enclose the world's step alone, so recording and starting a watched replay do not
    // show in the frame times.
    auto begun = std::chrono::steady_clock::now();
    double cpuBefore = ThreadCpuSeconds();
    bool going = world->Step();
    double cpu = ThreadCpuSeconds() - cpuBefore;
    auto ended = std::chrono::steady_clock::now();
    // The frame number is 0 only after the first step, so this is the span from the beginning of
    // Start to the end of the first frame.
    if (world->GetClock().Frame() == 0)
        stats->SetStartToFirstFrame(std::chrono::duration<double>(ended - started).count());
    stats->Add(std::chrono::duration<double>(ended - begun).count(), cpu, backend->DrawCalls(),
               HeapAllocations().load());
    if (recorder)
        recorder->AfterFrame();
    WatchAskedReplay();
    return going && !RunOver(*world, options) && !trace.Failed();
}

// Gives 0 or the failure status for both uses of replays: saving one in a live run, and playing
// one with --replay.
int App::FinishReplay() {
    if (!player) {
        // Has to come before the next check, because replaySaved is true even when the save
        // failed.
        if (!replaySaveError.empty())
            return Failure("--save-replay: " + replaySaveError);
        if (!options.saveReplayFile.empty() && !replaySaved)
            return Failure("--save-replay: no game ended in this run, so no replay was written");
        return 0;
    }
    const auto& played = player->Played();
    if (!played)
        return 0; // stopped by the viewer before its end
    std::printf("%s\n", ReplayPlayer::Describe(*played).c_str());
    if (player->Reproduced())
        return 0;
    // Equal digests mean that the game ran the same but its result differs from the recorded one.
    // Different digests add that the game itself took another course.
    return Failure(
        "the replay did not play as recorded (" + ReplayPlayer::Describe(player->Recorded().result) +
        (played->digest == player->Recorded().result.digest ? ")" : ", and the game parted from it)"));
}

// The store's pending writes are finished first, whatever follows. After that the first failure
// decides the status and skips the rest, so a replay that did not reproduce leaves no capture.
int App::Finish() {
    world->GetStore().FinishWrites();
    if (stats)
        std::fputs(stats->Summary().c_str(), stdout);
    std::string error;
    if (!trace.Close(error))
        return Failure(error);
    if (int status = FinishReplay())
        return status;
    if (!options.captureFile.empty()) {
        ScreenSize size = backend->Screen();
        // The rectangle spans the whole screen from its origin, for example 0, 0, 1280, 720 on a
        // screen of that size.
        Image frame =
            backend->ReadScreen({0, 0, static_cast<float>(size.width), static_cast<float>(size.height)});
        if (!frame.WritePng(options.captureFile, error))
            return Failure("--capture: " + error);
    }
    return 0;
}

int RunApp(int argc, const char* const* argv, const BackendFactory& window, const GameInstaller& install,
           const GameInstaller& installServices) {
    App app(window, install, installServices);
    // Tests whether there is a status, not its value: --help returns a 0 that must end the run
    // just as an error does.
    if (auto exit = app.Start(argc, argv))
        return *exit;
    // Each call plays one frame, so the body has nothing left to do.
    while (app.Step()) {
    }
    return app.Finish();
}
