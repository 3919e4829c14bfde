/*
 * Plays a recorded game again in a world and digests it on the way, so that its outcome can be
 * compared with the recorded one. Ready puts the world at the recorded start and must come before
 * the first Step. Step plays frames through the replay backend and folds each into the digest,
 * until the last one fills in the result. The viewer's keys are read after each frame, played or
 * held.
 */
#include "app/ReplayPlayer.h"

#include "app/ReplayRecorder.h"
#include "clients/Store.h"
#include "engine/World.h"

#include <algorithm>
#include <cstdio>

// The backend keeps a reference, so it gets the member, not the parameter just moved from.
ReplayPlayer::ReplayPlayer(Replay replay, Backend& inner, bool watched)
    : replay(std::move(replay)), backend(inner, this->replay), watched(watched) {}

std::string ReplayPlayer::Mismatch(const World& world) const {
    const std::string& build = world.GetReplayRules().build;
    if (replay.build == build)
        return "";
    return "a replay of build \"" + replay.build + "\", and this game is build \"" + build + "\"";
}

void ReplayPlayer::Ready(World& world) {
    world.GetRandom().MoveTo(replay.random);
    world.GetClock().Restore(replay.clock);
    world.GetInput().Restore(replay.input);
    for (auto& [key, value] : replay.settings)
        world.GetStore().SetInt(key, value);
    const ReplayRules& rules = world.GetReplayRules();
    if (rules.flyCourse)
        rules.flyCourse(world, replay.daily);
    world.LoadScene(rules.gameScene);
}

bool ReplayPlayer::Step(World& world) {
    // With the last frame played, a headless run returns false at once, while a watched one goes
    // on to Hold in later calls.
    if (!backend.Done() && !paused)
        return PlayFrames(world) && (watched || !backend.Done());
    return watched && backend.Hold() && Steer();
}

bool ReplayPlayer::PlayFrames(World& world) {
    for (int i = 0; i < speed && !backend.Done() && !paused; ++i) {
        // Of a fast run only the last frame is drawn.
        backend.SetDrawn(i + 1 == speed || backend.FramesPlayed() + 1 == replay.Frames());
        bool going = world.Step();
        FoldFrame(world);
        // Leaving here skips Finish, so played stays empty for a stopped game.
        if (!going || !Steer())
            return false;
    }
    if (backend.Done())
        Finish(world);
    return true;
}

// As the recorder folded it: the frame's input events, then the game's state.
void ReplayPlayer::FoldFrame(const World& world) {
    // FramesPlayed is already 1 when the first frame is folded, and that frame's events carry 0.
    size_t frame = backend.FramesPlayed() - 1;
    for (; eventsFolded < replay.events.size() && replay.events[eventsFolded].frame <= frame; ++eventsFolded)
        digest = FoldDigest(digest, EventState(replay.events[eventsFolded]));
    digest = FoldDigest(digest, world.GetReplayRules().frameState(world));
}

void ReplayPlayer::Finish(const World& world) {
    const ReplayRules& rules = world.GetReplayRules();
    // Time counts from the recorded start: a clock begun at 12.5 and now at 72.5 gives 60.
    played = ReplayResult{rules.score(world), rules.gates(world),
                          world.GetClock().Now() - replay.clock.frameTime, digest};
    gameOver = rules.gameOver(world);
}

bool ReplayPlayer::Steer() {
    const Input& keys = backend.Viewer();
    if (keys.GetKeyDown(KeyCode::Space))
        paused = !paused;
    if (keys.GetKeyDown(KeyCode::Right) || keys.GetKeyDown(KeyCode::Up))
        speed = std::min(FastestSpeed, speed * 2);
    if (keys.GetKeyDown(KeyCode::Left) || keys.GetKeyDown(KeyCode::Down))
        speed = std::max(1, speed / 2);
    return !keys.GetKeyDown(KeyCode::Escape);
}

std::string ReplayPlayer::Describe(const ReplayResult& result) {
    char line[96];
    std::snprintf(line, sizeof line, "score %d, %d gates, game time %.2f s", result.score, result.gates,
                  result.gameTime);
    return line;
}
