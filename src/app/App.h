#pragma once
#include "app/CommandLine.h"
#include "app/FrameStats.h"
#include "app/Trace.h"
#include "clients/Store.h"
#include "engine/Log.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Backend;
class ReplayPlayer;
class ReplayRecorder;
class ReplayWatch;
class World;
struct Replay;

// Makes the window backend, or returns null with the reason in error.
using BackendFactory = std::function<std::unique_ptr<Backend>(const Options&, std::string& error)>;
// Registers the game's scenes, templates and trace hooks; or, once the store is open, what is
// chosen by what the store remembers (the game-services client).
using GameInstaller = std::function<void(World&, const Options&)>;

// One run: command line, backend, store, scripts, trace, then frames until the run is over. The
// desktop steps it in a loop; the browser from its own main loop, one step a frame.
class App {
  public:
    App(BackendFactory window, GameInstaller install, GameInstaller installServices = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Readies the first frame; the exit status instead when the run ends before it.
    std::optional<int> Start(int argc, const char* const* argv);
    // One frame; false once the run is over.
    bool Step();
    // Writes the capture; the exit status.
    int Finish();
    // The running world, once Start has readied the first frame.
    World& GetWorld() { return *world; }

  private:
    void KeepFirstReplay(const Replay& replay);
    // A replay the world asked to watch: played over the window while the world waits.
    void WatchAskedReplay();
    bool StepWatch();
    int FinishReplay();

    BackendFactory window;
    GameInstaller install;
    GameInstaller installServices;
    Options options;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<ReplayPlayer> player; // with --replay
    Log log; // the world's and the store's: the store's last lines come after the world has gone
    Store store;
    std::unique_ptr<World> world;
    std::unique_ptr<ReplayRecorder> recorder;
    std::unique_ptr<ReplayWatch> watch; // a replay watched from the board
    bool replaySaved = false;
    std::string replaySaveError;
    Trace trace;
    std::optional<FrameStats> stats; // with --benchmark
    std::chrono::steady_clock::time_point started;
};

// The whole run in a loop. Returns the exit status.
int RunApp(int argc, const char* const* argv, const BackendFactory& window, const GameInstaller& install,
           const GameInstaller& installServices = {});
