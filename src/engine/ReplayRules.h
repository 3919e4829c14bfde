#pragma once
// What the game tells the engine about its games, so that each one can be recorded and played
// again: which scene is a game, the stored settings that change it, when it is over and what it
// came to.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class World;
struct Replay;

struct ReplayRules {
    // The simulation's identity: any change that alters a seeded game's result changes it.
    std::string build;
    // A load of this scene begins a game.
    int gameScene = -1;
    // Steering by keys (true) or by touches.
    bool keyboardControl = true;
    // Stored integers read at a game's start that change its play (or its looks).
    std::vector<std::string> settingKeys;
    // The day of the daily course that a game being started flies ("YYYY-MM-DD", empty for the
    // endless game), and how a replay's game is made to fly it again.
    std::function<std::string(const World&)> course;
    std::function<void(World&, const std::string&)> flyCourse;
    std::function<bool(const World&)> gameOver;
    std::function<int(const World&)> score;
    std::function<int(const World&)> gates;
    // This frame's state, folded into the replay's digest.
    std::function<uint64_t(const World&)> frameState;
    // A finished game's replay, to keep.
    std::function<void(World&, const Replay&)> finished;
    // Where the run goes once a replay watched from it is over.
    std::function<void(World&)> afterWatching;
};
