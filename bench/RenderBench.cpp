// Cost of whole rendered frames of the game scene, played by the autoplay bot, through the desktop
// backend (offscreen, on the machine's GL): what the scenery, the course and the GUI cost a frame,
// unpaced.
#include "app/CommandLine.h"
#include "backends/desktop/DesktopBackend.h"
#include "clients/Store.h"
#include "engine/World.h"
#include "scenes/Game.h"
#include "vocabulary/Scenes.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

static void RenderedGameFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Options options;
    options.size = {1280, 720};
    std::string error;
    auto backend = CreateDesktopBackend(options, error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    Log log;
    Store store;
    World world(*backend, store, log);
    world.GetLog().SetEcho(false);
    world.GetRandom().Seed(1);
    // Played by the bot, games going on through the title, as in the headless frame bench.
    Options played = options;
    played.autoplay = true;
    InstallGame(world, played);
    world.LoadScene(scene::Game);
    world.RunFrames(600);
    world.GetClock().SetTargetFrameRate(-1); // measure the work, not the pacing
    for (auto _ : state)
        world.Step();
}
BENCHMARK(RenderedGameFrame)->Unit(benchmark::kMillisecond);
