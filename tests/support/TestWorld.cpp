#include "support/TestWorld.h"

#include "course/LoadWaypoints.h"
#include "course/PlayerSphereScript.h"
#include "craft/ControlScript.h"
#include "follower/FollowerScript.h"
#include "platform/InputScript.h"
#include "rules/ScoringScript.h"
#include "screens/GUI_Game.h"
#include "services/ShowAds.h"
#include "shell/CaptureScreenshot.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>

TestWorld::TestWorld(ScreenSize screen) : backend(screen), world(backend) {
    world.GetLog().SetEcho(false);
    world.GetRandom().Seed(1);
    world.AddInputFeed([this](World&, Input& input) {
        for (auto& event : std::exchange(pendingInput, {}))
            event(input);
    });
}

void TestWorld::Script(const std::string& lines) {
    auto script = std::make_shared<InputScript>();
    std::string error;
    ASSERT_TRUE(script->Parse(lines, error)) << error;
    world.AddInputFeed([script](World& w, Input& input) { script->Feed(w.GetClock().FrameTime(), input); });
}

void ResetGameWideFields() {
    ScoringScript::Score = ScoringScript::BestScore = ScoringScript::ClearedWaypoints = ScoringScript::Life =
        0;
    ScoringScript::GameOver = ScoringScript::ShowGameOverGUI = false;
    ScoringScript::ArrowSpriteColor = ScoringScript::FollowerColor = Color{};
    ControlScript::Started = ControlScript::SteeringLeft = ControlScript::SteeringRight = false;
    ControlScript::SlowDown = ControlScript::ShowHowMuchScoreDouble = ControlScript::ShowHowMuchScoreSingle =
        false;
    ControlScript::PlayerSpeed = ControlScript::IncreasedSpeedFactor = 0;
    ControlScript::InvertedControls = 0;
    FollowerScript::FollowerSpeed = 0;
    GUI_Game::FontColor = Color{};
    GUI_Game::ShowDirectionArrows = false;
    LoadWaypoints::LastWaypointPosition = Vec3(0);
    LoadWaypoints::Straightforward = false;
    LoadWaypoints::StraightforwardStyle = 0;
    PlayerSphereScript::CanCollide = false;
    CaptureScreenshot::currentScreen = 0;
    ShowAds::loadCount = 0;
}
