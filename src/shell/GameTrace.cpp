#include "shell/GameTrace.h"

#include "course/LoadWaypoints.h"
#include "course/PlayerSphereScript.h"
#include "craft/ControlScript.h"
#include "follower/FollowerScript.h"
#include "platform/Json.h"
#include "platform/World.h"
#include "rules/ScoringScript.h"
#include "screens/GUI_Game.h"
#include "services/ShowAds.h"
#include "shell/CaptureScreenshot.h"

namespace {
bool IsGate(const GameObject& object) {
    return object.Name().starts_with("Waypoint") && object.Name().size() > 8;
}

// The colour set is the rules behaviour's own; 0 while no game scene is loaded.
int ColorSetOf(const World& world) {
    for (GameObject* object : world.Objects())
        if (auto* rules = object->Get<ScoringScript>())
            return rules->ColorSet;
    return 0;
}

void WriteState(const World& world, JsonWriter& json) {
    json.Field("Score", ScoringScript::Score)
        .Field("BestScore", ScoringScript::BestScore)
        .Field("ClearedWaypoints", ScoringScript::ClearedWaypoints)
        .Field("Life", ScoringScript::Life)
        .Field("GameOver", ScoringScript::GameOver)
        .Field("ShowGameOverGUI", ScoringScript::ShowGameOverGUI)
        .Field("ArrowSpriteColor", ScoringScript::ArrowSpriteColor)
        .Field("FollowerColor", ScoringScript::FollowerColor)
        .Field("Started", ControlScript::Started)
        .Field("PlayerSpeed", ControlScript::PlayerSpeed)
        .Field("IncreasedSpeedFactor", ControlScript::IncreasedSpeedFactor)
        .Field("InvertedControls", ControlScript::InvertedControls)
        .Field("SteeringLeft", ControlScript::SteeringLeft)
        .Field("SteeringRight", ControlScript::SteeringRight)
        .Field("SlowDown", ControlScript::SlowDown)
        .Field("ShowHowMuchScoreDouble", ControlScript::ShowHowMuchScoreDouble)
        .Field("ShowHowMuchScoreSingle", ControlScript::ShowHowMuchScoreSingle)
        .Field("FollowerSpeed", FollowerScript::FollowerSpeed)
        .Field("FontColor", GUI_Game::FontColor)
        .Field("ShowDirectionArrows", GUI_Game::ShowDirectionArrows)
        .Field("LastWaypointPosition", LoadWaypoints::LastWaypointPosition)
        .Field("Straightforward", LoadWaypoints::Straightforward)
        .Field("StraightforwardStyle", LoadWaypoints::StraightforwardStyle)
        .Field("CanCollide", PlayerSphereScript::CanCollide)
        .Field("currentScreen", CaptureScreenshot::currentScreen)
        .Field("loadCount", ShowAds::loadCount)
        .Field("ColorSet", ColorSetOf(world));
}

void WriteParts(const GameObject& object, JsonWriter& json) {
    if (!IsGate(object) || object.GetTransform().ChildCount() == 0)
        return;
    const Transform& holder = object.GetTransform().Child(0);
    json.Key("parts").BeginArray();
    for (size_t i = 0; i < 3; ++i)
        json.Value(i < holder.ChildCount() && holder.Child(i).Owner().ActiveSelf());
    json.EndArray();
}
} // namespace

TraceHooks GameTraceHooks(const World& world) {
    return {[&world](JsonWriter& json) { WriteState(world, json); },
            [](const GameObject& object) { return object.Tag() != "Untagged" || IsGate(object); },
            WriteParts};
}
