#pragma once
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Random.h"

#include <cstdint>
#include <optional>
#include <vector>

class GameObject;
class World;

// Plays the game through the input layer only, as a player would: it looks at the armed gate
// ahead, works out a roll (two lives) or a lane (one life) that clears its obstacles, and
// holds the keys (or a touch) that get it there. It reacts late now and then, so games end.
class AutoplayBot {
  public:
    AutoplayBot(uint64_t seed, bool touch) : random(seed), touch(touch) {}

    // An input feed: called once a frame after the backend's events.
    void Feed(World& world, Input& input);

    // Chance that the bot misjudges a gate (0..1), once it has warmed up.
    float lapseChance = 0.03f;
    int warmUpGates = 12;
    // False: it stays on the game-over screen instead of pressing Return for another game.
    bool playAgain = true;

    // An obstacle's box as placed in the world this frame.
    struct ObstacleBox {
        Quat toLocal;
        Vec3 center;
        Vec3 half;
    };

  private:
    enum class Steer { None, Left, Right };

    void PressToContinue(World& world, Input& input);
    Steer SteerForGate(World& world, GameObject& craft, GameObject& gate);
    std::optional<float> ClearRoll(World& world, GameObject& craft, GameObject& gate);
    std::optional<float> ClearLane(World& world, GameObject& craft, GameObject& gate);
    void Apply(World& world, Input& input, Steer steer);

    Random random;
    bool touch;
    uint64_t gateInView = 0;
    int sceneInView = -1; // a screen is looked at for a while before Return
    bool lapsing = false;
    Steer held = Steer::None;
    double nextContinuePress = 0;
    std::vector<ObstacleBox> obstacles; // the gate in view's, kept to spare an allocation a frame
    int lastRoll = 0;                   // the index of the roll chosen last
};
