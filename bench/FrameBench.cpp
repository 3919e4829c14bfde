// Cost of whole frames of the game scene, headless: the engine's share of a frame's budget.
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "scenes/Scenes.h"

#include <benchmark/benchmark.h>

static void GameSceneFrame(benchmark::State& state) {
    HeadlessBackend backend;
    World world(backend);
    world.GetLog().SetEcho(false);
    world.GetRandom().Seed(1);
    AddScenes(world, {});
    world.LoadScene(scene::Game);
    world.RunFrames(10);
    for (auto _ : state)
        world.Step();
}
BENCHMARK(GameSceneFrame);
