#pragma once
// One game as it was played: where it began (the build, the random source, the clock, the input,
// the screen and the settings that change play), every frame's time step and every input event
// by frame, and what it came to. Written small and checked when read: a damaged, cut or foreign
// file is refused whole.
#include "engine/Backend.h"
#include "engine/Clock.h"
#include "engine/Input.h"
#include "engine/Random.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ReplayResult {
    int score = 0;
    int gates = 0;
    double gameTime = 0;
    // A digest of the game's state folded over every frame: two games that part anywhere differ.
    uint64_t digest = 0;
    bool operator==(const ReplayResult&) const = default;
};

struct TimedInputEvent {
    uint32_t frame = 0; // counted from the game's first frame
    InputEvent event;
    bool operator==(const TimedInputEvent&) const = default;
};

// Frames in a row that took the same time step.
struct StepRun {
    double step = 0;
    uint32_t frames = 0;
    bool operator==(const StepRun&) const = default;
};

// An event with its frame as one number, for the digest: a moved or altered input changes it.
uint64_t EventState(const TimedInputEvent& timed);

struct Replay {
    std::string build;
    Random::Position random;
    Clock::State clock;
    Input::State input;
    ScreenSize screen;
    bool keyboardControl = true;
    std::vector<std::pair<std::string, int>> settings;
    // The day of the daily course the game flew, "YYYY-MM-DD"; empty for the endless game.
    std::string daily;
    std::vector<StepRun> steps; // every frame's, in order
    std::vector<TimedInputEvent> events;
    ReplayResult result;

    std::string Encode() const;
    // The replay in the bytes; nothing and a reason when they are not a whole one of this format.
    static std::optional<Replay> Decode(std::string_view bytes, std::string& error);
    // Reads a file of at most MaxBytes and decodes it.
    static std::optional<Replay> Load(const std::string& path, std::string& error);
    bool Save(const std::string& path, std::string& error) const;

    std::optional<int> Setting(std::string_view name) const;
    size_t Frames() const;
    // Adds a frame's step.
    void AddStep(double step);

    // Format 2 added the daily course's day; a replay of format 1 still reads, as an endless game.
    static constexpr uint8_t FormatVersion = 2;
    static constexpr uint8_t OldestFormatVersion = 1;
    static constexpr size_t MaxBytes = 16 << 20;
    // Some 19 hours at 60 frames a second: a larger count is a damaged file, not a game.
    static constexpr size_t MaxFrames = 1 << 22;
};
