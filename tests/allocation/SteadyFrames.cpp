#include "SteadyFrames.h"

#include "CountingAllocator.h"
#include "clients/Store.h"
#include "engine/Log.h"
#include "rules/ScoringScript.h"
#include "scenes/Game.h"
#include "support/Run.h"
#include "vocabulary/StoredKeys.h"

#include <gtest/gtest.h>

namespace {
constexpr int FirstCounted = 1000, LastCounted = 2000;

// A window's frames are steady only at one quality: the frame governor, free to change it when a
// busy machine slows the frames, is held to 4x.
void HoldQuality(const SteadyRun& run, const std::string& dataFolder) {
    if (!run.window)
        return;
    Log log;
    Store store;
    store.Open(dataFolder, log);
    store.SetInt(stored::SmoothEdgesOff, 2);
}

// Starts the app and steps it through the counted frames; false when it ended at once.
bool RunCounted(App& app, const SteadyRun& run, const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"kelpira"};
    for (const std::string& argument : run.backendArgs)
        argv.push_back(argument.c_str());
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    if (app.Start(static_cast<int>(argv.size()), argv.data()))
        return false;
    for (int frame = 0; frame < FirstCounted; ++frame)
        app.Step();
    counting_allocator::Start(run.thisThreadOnly);
    for (int frame = FirstCounted; frame < LastCounted; ++frame)
        app.Step();
    int allocations = counting_allocator::Stop();
    EXPECT_EQ(allocations, 0) << counting_allocator::Where();
    return true;
}
} // namespace

void ExpectSteadyGame(const SteadyRun& run) {
    TempFolder folder("allocation-game");
    HoldQuality(run, folder.File("data"));
    App app(run.window, InstallGame);
    ASSERT_TRUE(RunCounted(app, run,
                           {"--scene", "2", "--seed", "3", "--autoplay", "--seconds", "600", "--data-dir",
                            folder.File("data")}));
    // The game was under way all through the counted frames, and it ends.
    while (!ScoringScript::GameOver && app.Step()) {
    }
    EXPECT_TRUE(ScoringScript::GameOver);
}

void ExpectSteadyTitle(const SteadyRun& run) {
    TempFolder folder("allocation-title");
    HoldQuality(run, folder.File("data"));
    App app(run.window, InstallGame);
    ASSERT_TRUE(RunCounted(
        app, run,
        {"--scene", "1", "--frames", std::to_string(LastCounted), "--data-dir", folder.File("data")}));
}
