#pragma once
// Plays the real game scene headless, as a seeded run would, and watches the follower arm the
// course: a game that stops arming gates can never end.
#include <cstdint>
#include <functional>

class World;

struct PlayedGame {
    bool ended = false;        // reached its game over before the time limit
    int cleared = 0;           // gates cleared by the end (or by the limit)
    double longestUnarmed = 0; // the longest stretch of play, in game seconds, with no gate armed
};

struct GamePlan {
    uint64_t seed = 1;
    bool autoplay = true;   // the bot steers; otherwise nobody does
    bool touch = false;     // the bot steers by touch instead of keys
    double timeLimit = 600; // game seconds
    int stopAtCleared = 0;  // above 0: stop once this many gates are cleared
    std::function<void(World&)> beforeEachFrame{};
    std::function<void(World&)> afterTheGame{};
};

PlayedGame PlayGame(const GamePlan& plan);
