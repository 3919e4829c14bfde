#include "shell/AutoplayBot.h"
#include "vocabulary/GameWide.h"
#include "vocabulary/Scenes.h"
#include "vocabulary/Tags.h"

#include "engine/World.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {
constexpr float RollTolerance = 4;    // degrees: close enough, stop steering
constexpr float TurnCost = 0.004f;    // clearance given up per degree of roll saved
constexpr double ContinueDelay = 1.5; // seconds on a screen before pressing Return
constexpr float PassedBehind = 2;     // a gate this far behind the craft has been passed

float Wrap180(float degrees) {
    return WrapDegrees(degrees + 180) - 180;
}

const BoxCollider* ObstacleOn(const GameObject& object) {
    if (object.Tag() != tag::Obstacle)
        return nullptr;
    auto* box = object.Get<BoxCollider>();
    return box && box->IsEnabled() ? box : nullptr;
}

bool HasObstacles(GameObject& object) {
    if (!object.ActiveInHierarchy())
        return false;
    if (ObstacleOn(object))
        return true;
    for (Transform* child : object.GetTransform().Children())
        if (HasObstacles(child->Owner()))
            return true;
    return false;
}

// The gate the spheres meet next: the nearest one ahead that shows obstacles. Its tag does not
// matter: a gate just cleared by the craft's trigger still has bars for the spheres to pass.
GameObject* NextGate(World& world, Vec3 from) {
    GameObject* best = nullptr;
    for (Interned gates : {tag::CheckpointUncleared, tag::CheckpointCleared})
        world.ForEachWithTag(gates, [&](GameObject& gate) {
            float z = gate.GetTransform().Position().z;
            if (z > from.z - PassedBehind && HasObstacles(gate) &&
                (!best || z < best->GetTransform().Position().z))
                best = &gate;
        });
    return best;
}

// One of the craft's spheres (both are alike), or null when it has none.
Transform* ASphereOf(GameObject& craft) {
    for (Transform* child : craft.GetTransform().Children())
        if (child->Owner().Tag() == tag::PlayerSphere && child->Owner().Get<SphereCollider>())
            return child;
    return nullptr;
}

float SphereRadiusOf(GameObject& craft) {
    Transform* sphere = ASphereOf(craft);
    return sphere ? sphere->Owner().Get<SphereCollider>()->Radius() : 1;
}

float SphereOffsetOf(GameObject& craft) {
    Transform* sphere = ASphereOf(craft);
    return sphere ? std::abs(sphere->LocalPosition().x) : 3;
}

// Distance from a point to the surface of an oriented box (negative inside).
float DistanceToBox(const AutoplayBot::ObstacleBox& box, Vec3 point) {
    Vec3 local = box.toLocal * (point - box.center);
    Vec3 half = box.half;
    Vec3 outside = glm::max(glm::abs(local) - half, Vec3(0));
    float inside = std::min(
        0.0f, std::max({std::abs(local.x) - half.x, std::abs(local.y) - half.y, std::abs(local.z) - half.z}));
    return glm::length(outside) + inside;
}

// Each box is placed in the world once a frame, not once for every roll tried against it.
void CollectObstacles(GameObject& object, std::vector<AutoplayBot::ObstacleBox>& found) {
    if (!object.ActiveInHierarchy())
        return;
    if (const BoxCollider* box = ObstacleOn(object)) {
        const Transform& transform = box->GetTransform();
        found.push_back(
            {glm::inverse(transform.Rotation()), transform.TransformPoint(box->center), box->Size() * 0.5f});
    }
    for (Transform* child : object.GetTransform().Children())
        CollectObstacles(child->Owner(), found);
}

// How far the nearest obstacle of the gate is from spheres at these world points.
float Clearance(const std::vector<AutoplayBot::ObstacleBox>& obstacles, std::initializer_list<Vec3> spheres,
                float radius) {
    float clearance = std::numeric_limits<float>::infinity();
    for (const AutoplayBot::ObstacleBox& box : obstacles)
        for (Vec3 sphere : spheres)
            clearance = std::min(clearance, DistanceToBox(box, sphere) - radius);
    return clearance;
}

// The rolls tried for the pair of spheres, every RollStep degrees of a half turn.
constexpr int RollStep = 3;
constexpr int RollCount = 180 / RollStep;
const std::array<Quat, RollCount>& RollsTried() {
    static const std::array<Quat, RollCount> rolls = [] {
        std::array<Quat, RollCount> made;
        for (int i = 0; i < RollCount; ++i)
            made[i] = AngleAxis(static_cast<float>(i * RollStep), axis::Forward);
        return made;
    }();
    return rolls;
}

// A roll's clearance less its turning cost, or null as soon as the nearer obstacles show it to be
// no better than `atMost` or below `below`: more obstacles can only lower it.
std::optional<float> RollScore(const std::vector<AutoplayBot::ObstacleBox>& obstacles, Vec3 at, Vec3 side,
                               float radius, float turnCost, float atMost, float below) {
    float clearance = std::numeric_limits<float>::infinity();
    for (const AutoplayBot::ObstacleBox& box : obstacles)
        for (Vec3 sphere : {at + side, at - side}) {
            clearance = std::min(clearance, DistanceToBox(box, sphere) - radius);
            float score = clearance - turnCost;
            if (score <= atMost || score < below)
                return std::nullopt;
        }
    return clearance - turnCost;
}
} // namespace

void AutoplayBot::Feed(World& world, Input& input) {
    if (world.ActiveScene() != sceneInView) {
        sceneInView = world.ActiveScene();
        nextContinuePress = world.GetClock().RunTime() + ContinueDelay;
    }
    bool playing = world.ActiveScene() == scene::Game && !game::ShowGameOverGUI;
    if (!playing) {
        Apply(world, input, Steer::None);
        if (playAgain || world.ActiveScene() != scene::Game)
            PressToContinue(world, input);
        return;
    }
    nextContinuePress = world.GetClock().RunTime() + ContinueDelay;
    input.KeyUp(KeyCode::Return);
    GameObject* craft = world.FindWithTag(tag::Player);
    GameObject* gate = craft ? NextGate(world, craft->GetTransform().Position()) : nullptr;
    if (!game::Started || game::GameOver || !gate) {
        Apply(world, input, Steer::None);
        return;
    }
    if (gate->Id() != gateInView) {
        gateInView = gate->Id();
        lapsing = game::ClearedWaypoints >= warmUpGates && random.Range(0.0f, 1.0f) < lapseChance;
    }
    Apply(world, input, lapsing ? Steer::None : SteerForGate(world, *craft, *gate));
}

void AutoplayBot::PressToContinue(World& world, Input& input) {
    double now = world.GetClock().RunTime();
    if (input.GetKey(KeyCode::Return)) {
        input.KeyUp(KeyCode::Return);
        return;
    }
    if (now >= nextContinuePress) {
        input.KeyDown(KeyCode::Return);
        nextContinuePress = now + ContinueDelay;
    }
}

AutoplayBot::Steer AutoplayBot::SteerForGate(World& world, GameObject& craft, GameObject& gate) {
    if (game::Life == 2) {
        std::optional<float> wanted = ClearRoll(world, craft, gate);
        if (!wanted)
            return Steer::None;
        float roll = craft.GetTransform().EulerAngles().z;
        // The pair is symmetric: a half turn clears the same bars.
        float difference = Wrap180(*wanted - roll);
        if (std::abs(Wrap180(*wanted + 180 - roll)) < std::abs(difference))
            difference = Wrap180(*wanted + 180 - roll);
        if (std::abs(difference) < RollTolerance)
            return Steer::None;
        bool raise = difference > 0;
        if (game::InvertedControls == 1)
            raise = !raise;
        return raise ? Steer::Right : Steer::Left;
    }
    std::optional<float> lane = ClearLane(world, craft, gate);
    if (!lane || *lane == 0)
        return Steer::None;
    return *lane < 0 ? Steer::Left : Steer::Right;
}

std::optional<float> AutoplayBot::ClearRoll(World&, GameObject& craft, GameObject& gate) {
    obstacles.clear();
    CollectObstacles(gate, obstacles);
    if (obstacles.empty())
        return std::nullopt;
    Vec3 at = gate.GetTransform().Position();
    Vec3 toGate = at - craft.GetTransform().Position();
    Quat heading = LookRotation(toGate);
    float radius = SphereRadiusOf(craft), offset = SphereOffsetOf(craft);
    float roll = craft.GetTransform().EulerAngles().z;
    auto score = [&](int index, float atMost, float below) {
        float candidate = static_cast<float>(index * RollStep);
        Vec3 side = heading * RollsTried()[index] * Vec3(offset, 0, 0);
        float turn = std::min(std::abs(Wrap180(candidate - roll)), std::abs(Wrap180(candidate + 180 - roll)));
        return RollScore(obstacles, at, side, radius, TurnCost * turn, atMost, below);
    };
    // The last frame's choice is scored first: a roll scoring below it cannot be the best, so most
    // are given up after an obstacle or two. The best is still the first with the highest score.
    constexpr float None = -std::numeric_limits<float>::infinity();
    float floor = score(lastRoll, None, None).value_or(None);
    std::optional<float> best;
    float bestScore = None;
    for (int index = 0; index < RollCount; ++index)
        // The most room, and of two nearly as good the one that needs less turning.
        if (std::optional<float> candidateScore = score(index, bestScore, floor);
            candidateScore && *candidateScore > bestScore) {
            bestScore = *candidateScore;
            best = static_cast<float>(index * RollStep);
            lastRoll = index;
        }
    return best;
}

std::optional<float> AutoplayBot::ClearLane(World&, GameObject& craft, GameObject& gate) {
    obstacles.clear();
    CollectObstacles(gate, obstacles);
    if (obstacles.empty())
        return std::nullopt;
    Vec3 at = gate.GetTransform().Position();
    Quat heading = LookRotation(at - craft.GetTransform().Position());
    float radius = SphereRadiusOf(craft), offset = SphereOffsetOf(craft);
    std::optional<float> best;
    float bestClearance = -std::numeric_limits<float>::infinity();
    for (float lane : {0.0f, -offset, offset}) {
        float clearance = Clearance(obstacles, {at + heading * Vec3(lane, 0, 0)}, radius);
        if (clearance > bestClearance + 0.01f) {
            bestClearance = clearance;
            best = lane;
        }
    }
    return best;
}

void AutoplayBot::Apply(World& world, Input& input, Steer steer) {
    if (steer == held)
        return;
    if (touch) {
        ScreenSize screen = world.Screen();
        Vec2 place{steer == Steer::Left ? screen.width / 4.0f : screen.width * 3 / 4.0f,
                   screen.height / 2.0f};
        if (steer == Steer::None)
            input.TouchUp(0);
        else if (held == Steer::None)
            input.TouchDown(0, place);
        else
            input.TouchMove(0, place);
    } else {
        input.KeyUp(KeyCode::Left);
        input.KeyUp(KeyCode::Right);
        if (steer != Steer::None)
            input.KeyDown(steer == Steer::Left ? KeyCode::Left : KeyCode::Right);
    }
    held = steer;
}
