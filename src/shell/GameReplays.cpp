#include "shell/GameReplays.h"

#include "platform/World.h"
#include "rules/ScoringScript.h"
#include "rules/StoredSettings.h"
#include "scenes/Scenes.h"

#include <bit>

namespace {
#ifdef __EMSCRIPTEN__
constexpr const char* Platform = "web";
#else
constexpr const char* Platform = "native";
#endif

uint64_t FrameState(const World& world) {
    uint64_t state = static_cast<uint64_t>(static_cast<uint32_t>(ScoringScript::Score)) << 32 |
                     static_cast<uint64_t>(ScoringScript::ClearedWaypoints) << 8 |
                     static_cast<uint64_t>(ScoringScript::Life & 0xff);
    if (GameObject* craft = world.FindWithTag("Player")) {
        Vec3 at = craft->GetTransform().Position();
        for (float coordinate : {at.x, at.y, at.z})
            state = state * 0x100000001b3ull ^ std::bit_cast<uint32_t>(coordinate);
    }
    return state;
}
} // namespace

ReplayRules GameReplayRules(bool keyboardControl) {
    return {
        .build = std::string(Platform) + "-" + std::to_string(SimulationVersion),
        .gameScene = scene::Game,
        .keyboardControl = keyboardControl,
        // What the game scene reads of the store: steering, looks, the hint and the best score shown.
        .settingKeys = {stored::InvertedControls, stored::SelectedMode, stored::ReduceFlashing,
                        stored::HintShown, stored::BestScore},
        .gameOver = [](const World&) { return ScoringScript::GameOver; },
        .score = [](const World&) { return ScoringScript::Score; },
        .gates = [](const World&) { return ScoringScript::ClearedWaypoints; },
        .frameState = FrameState,
        .finished = nullptr,
    };
}
