#pragma once
#include "app/Replay.h"
#include "app/ReplayBackend.h"

#include <optional>
#include <string>

class World;

// Plays one replay's game again, headless to its end or watched in a window: Space pauses and
// resumes, Right or Up plays faster (up to 8 times), Left or Down slower, Escape stops. A watched
// replay holds its last frame until the window closes.
class ReplayPlayer {
  public:
    ReplayPlayer(Replay replay, Backend& inner, bool watched);
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    Backend& GetBackend() { return backend; }
    // The replay's build against the game's; an empty string when they agree.
    std::string Mismatch(const World& world) const;
    // The world where the replay's game began: random source, clock, input and settings, and
    // its game scene loaded in the first frame.
    void Ready(World& world);
    // Plays on; false once the run is over.
    bool Step(World& world);
    // What the played game came to, once every frame is played.
    const std::optional<ReplayResult>& Played() const { return played; }
    bool Reproduced() const { return played && gameOver && *played == replay.result; }
    // "score N, G gates, game time T s".
    static std::string Describe(const ReplayResult& result);
    const Replay& Recorded() const { return replay; }

    static constexpr int FastestSpeed = 8;

  private:
    bool PlayFrames(World& world);
    void FoldFrame(const World& world);
    void Finish(const World& world);
    bool Steer();

    Replay replay;
    ReplayBackend backend;
    bool watched;
    bool paused = false;
    int speed = 1;
    uint64_t digest = 0;
    size_t eventsFolded = 0;
    bool gameOver = false;
    std::optional<ReplayResult> played;
};
