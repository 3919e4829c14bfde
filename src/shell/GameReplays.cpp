#include "shell/GameReplays.h"
#include "vocabulary/GameWide.h"
#include "vocabulary/Scenes.h"
#include "vocabulary/Tags.h"

#include "app/Replay.h"
#include "engine/GameServices.h"
#include "engine/World.h"
#include "vocabulary/DailyCourse.h"
#include "vocabulary/StoredKeys.h"

#include <bit>

namespace {
#ifdef __EMSCRIPTEN__
constexpr const char* Platform = PagePlatform;
#else
constexpr const char* Platform = NativePlatform;
#endif

// The score, the lives, the steering the game read and where the craft is and how it is turned.
uint64_t FrameState(const World& world) {
    uint64_t state =
        static_cast<uint64_t>(static_cast<uint32_t>(game::Score)) << 32 |
        static_cast<uint64_t>(game::ClearedWaypoints) << 8 | static_cast<uint64_t>(game::Life & 0x3f) << 2 |
        static_cast<uint64_t>(game::SteeringLeft) << 1 | static_cast<uint64_t>(game::SteeringRight);
    if (GameObject* craft = world.FindWithTag(tag::Player)) {
        const Transform& transform = craft->GetTransform();
        Vec3 at = transform.Position();
        Quat turned = transform.Rotation();
        for (float value : {at.x, at.y, at.z, turned.x, turned.y, turned.z, turned.w})
            state = state * 0x100000001b3ull ^ std::bit_cast<uint32_t>(value);
    }
    return state;
}
} // namespace

std::string ReplayBuild(const std::string& platform) {
    return platform + "-" + std::to_string(SimulationVersion);
}

ReplayRules GameReplayRules(bool keyboardControl) {
    return {
        .build = ReplayBuild(Platform),
        .gameScene = scene::Game,
        .keyboardControl = keyboardControl,
        // What the game scene reads of the store: steering, looks, the hint and the best score shown.
        .settingKeys = {stored::InvertedControls, stored::SelectedMode, stored::ReduceFlashing,
                        stored::HintShown, stored::BestScore},
        .course = [](const World&) { return game::DailyCourseDay ? game::DailyCourseDay->ToString() : ""; },
        // The day's seed is taken again as the game scene loads: the replay's own is not trusted.
        .flyCourse = [](World&, const std::string& day) { game::DailyCourseDay = UtcDate::Parse(day); },
        .gameOver = [](const World&) { return game::GameOver; },
        .score = [](const World&) { return game::Score; },
        .gates = [](const World&) { return game::ClearedWaypoints; },
        .frameState = FrameState,
        .finished =
            [](World& world, const Replay& replay) {
                if (GameServicesClient* services = world.GameServices())
                    services->AttachReplay(replay.Encode());
            },
        // The watched game shared the game's state: the title starts it afresh, with the board open.
        .afterWatching =
            [](World& world) {
                world.LoadScene(scene::Title);
                if (GameServicesClient* services = world.GameServices())
                    services->ShowLeaderboard();
            },
    };
}
