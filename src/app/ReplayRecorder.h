#pragma once
#include "app/Replay.h"

#include <functional>
#include <optional>
#include <vector>

class World;
struct ReplayRules;

// Records each game of a run by the game's rules: what the frame before the game handed on, then
// each frame's step and input events, until the game is over; a game left before its end is
// dropped.
class ReplayRecorder {
  public:
    // kept: told of each finished game's replay after the game's own rules are.
    ReplayRecorder(World& world, const ReplayRules& rules, std::function<void(const Replay&)> kept = nullptr);
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;
    ~ReplayRecorder();

    // Call after every frame.
    void AfterFrame();

  private:
    struct Handover {
        Clock::State clock;
        Random::Position random;
        Input::State input;
        ScreenSize screen;
    };
    void SaveHandover();
    void BeginTake();
    void RecordFrame();

    World& world;
    const ReplayRules& rules;
    std::function<void(const Replay&)> kept;
    Handover before;
    uint64_t loadsSeen = 0;
    std::vector<InputEvent> frameEvents;
    std::optional<Replay> take;
    size_t framesTaken = 0;

    static constexpr size_t EventsReserved = 4096;
};

// Folds one frame's state into a running digest.
uint64_t FoldDigest(uint64_t digest, uint64_t state);
