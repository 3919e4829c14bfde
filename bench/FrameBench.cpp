// Cost of whole frames of the game scene, headless, played by the autoplay bot (games go on
// through the title): the engine's share of a frame's budget.
#include "app/CommandLine.h"
#include "backends/headless/HeadlessBackend.h"
#include "clients/Store.h"
#include "engine/World.h"
#include "scenes/Game.h"
#include "vocabulary/Scenes.h"

#include <benchmark/benchmark.h>

static void AutoplayedGameFrame(benchmark::State& state) {
    HeadlessBackend backend;
    Log log;
    Store store;
    World world(backend, store, log);
    world.GetLog().SetEcho(false);
    world.GetRandom().Seed(1);
    Options options;
    options.autoplay = true;
    InstallGame(world, options);
    world.LoadScene(scene::Game);
    world.RunFrames(600);
    for (auto _ : state)
        world.Step();
}
BENCHMARK(AutoplayedGameFrame);
