/*
 * Turns the running game into a Replay, frame by frame. The input observer gathers events while a
 * frame runs; AfterFrame then opens a recording if the game scene was loaded, records the frame,
 * clears the events and saves the state the next frame starts from. A recording ends when the
 * rules say the game is over, or is dropped at the next scene load.
 */
#include "app/ReplayRecorder.h"

#include "clients/Store.h"
#include "engine/ReplayRules.h"
#include "engine/World.h"

ReplayRecorder::ReplayRecorder(World& world, const ReplayRules& rules,
                               std::function<void(const Replay&)> kept)
    : world(world), rules(rules), kept(std::move(kept)), loadsSeen(world.SceneLoads()) {
    SaveHandover();
    world.GetInput().SetObserver([this](const InputEvent& event) { frameEvents.push_back(event); });
}

ReplayRecorder::~ReplayRecorder() {
    // The observer captures this, so it must not outlive the recorder.
    world.GetInput().SetObserver(nullptr);
}

void ReplayRecorder::SaveHandover() {
    before.clock = world.GetClock().Save();
    before.random = world.GetRandom().Where();
    world.GetInput().Save(before.input);
    before.screen = world.Screen();
}

void ReplayRecorder::AfterFrame() {
    // The load count, unlike the scene's name, also shows a restart of the same scene.
    if (world.SceneLoads() != loadsSeen) {
        loadsSeen = world.SceneLoads();
        take.reset();
        if (world.ActiveScene() == rules.gameScene)
            BeginTake();
    }
    if (take)
        RecordFrame();
    frameEvents.clear();
    // Saved last: BeginTake runs after the new game's first frame and needs the state from before
    // it.
    SaveHandover();
}

void ReplayRecorder::BeginTake() {
    take.emplace();
    framesTaken = 0;
    // Room for an hour of a player's keys: a game's frames then allocate nothing.
    take->events.reserve(EventsReserved);
    take->build = rules.build;
    take->random = before.random;
    take->clock = before.clock;
    take->input = before.input;
    take->screen = before.screen;
    take->keyboardControl = rules.keyboardControl;
    for (const std::string& key : rules.settingKeys)
        take->settings.emplace_back(key, world.GetStore().GetInt(key));
    if (rules.course)
        take->daily = rules.course(world);
}

void ReplayRecorder::RecordFrame() {
    auto frame = static_cast<uint32_t>(framesTaken++);
    take->AddStep(world.GetClock().LastStep());
    uint64_t& digest = take->result.digest;
    // The player folds in this same order, events before state; another order would give another
    // digest.
    for (const InputEvent& event : frameEvents) {
        take->events.push_back({frame, event});
        digest = FoldDigest(digest, EventState(take->events.back()));
    }
    digest = FoldDigest(digest, rules.frameState(world));
    if (!rules.gameOver(world))
        return;
    take->result.score = rules.score(world);
    take->result.gates = rules.gates(world);
    take->result.gameTime = world.GetClock().Now() - take->clock.frameTime;
    // take is emptied before the callbacks, and frames after the game's end record nothing until
    // the game scene is loaded again.
    Replay done = std::move(*take);
    take.reset();
    if (rules.finished)
        rules.finished(world, done);
    if (kept)
        kept(done);
}

uint64_t FoldDigest(uint64_t digest, uint64_t state) {
    // splitmix64's finaliser over the pair: cheap, and every bit of each frame counts.
    uint64_t x = digest ^ (state + 0x9e3779b97f4a7c15ull + (digest << 6) + (digest >> 2));
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}
