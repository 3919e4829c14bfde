/*
 * Builds the one table that pairs a written name with each listed game-wide variable of the rules,
 * craft, follower, course, screen, screenshot and advert classes. The trace writes its state by
 * walking this table and then adds the colour set, which is no game-wide field. A new variable
 * stays out of the trace until it has an entry here.
 */
#include "shell/GameWideFields.h"

#include "course/LoadWaypoints.h"
#include "course/PlayerSphereScript.h"
#include "craft/ControlScript.h"
#include "follower/FollowerScript.h"
#include "rules/ScoringScript.h"
#include "screens/GUI_Game.h"
#include "services/ShowAds.h"
#include "shell/CaptureScreenshot.h"

const GameWideRegistry& GameWideFields() {
    // Built on the first call and shared by later ones. The quoted names are what the trace shows
    // and are not tied to the C++ names: renaming a variable leaves the trace as it was, while
    // editing a string or moving an entry changes the trace's output. The type in brackets is
    // given entry by entry, and InvertedControls is an int although the steering flags after it
    // are bools.
    static const GameWideRegistry fields{
        GameWide<int>{"Score", ScoringScript::Score},
        GameWide<int>{"BestScore", ScoringScript::BestScore},
        GameWide<int>{"ClearedWaypoints", ScoringScript::ClearedWaypoints},
        GameWide<int>{"Life", ScoringScript::Life},
        GameWide<bool>{"GameOver", ScoringScript::GameOver},
        GameWide<bool>{"ShowGameOverGUI", ScoringScript::ShowGameOverGUI},
        GameWide<Color>{"ArrowSpriteColor", ScoringScript::ArrowSpriteColor},
        GameWide<Color>{"FollowerColor", ScoringScript::FollowerColor},
        GameWide<bool>{"Started", ControlScript::Started},
        GameWide<float>{"PlayerSpeed", ControlScript::PlayerSpeed},
        GameWide<float>{"IncreasedSpeedFactor", ControlScript::IncreasedSpeedFactor},
        GameWide<int>{"InvertedControls", ControlScript::InvertedControls},
        GameWide<bool>{"SteeringLeft", ControlScript::SteeringLeft},
        GameWide<bool>{"SteeringRight", ControlScript::SteeringRight},
        GameWide<bool>{"SlowDown", ControlScript::SlowDown},
        GameWide<bool>{"ShowHowMuchScoreDouble", ControlScript::ShowHowMuchScoreDouble},
        GameWide<bool>{"ShowHowMuchScoreSingle", ControlScript::ShowHowMuchScoreSingle},
        GameWide<float>{"FollowerSpeed", FollowerScript::FollowerSpeed},
        GameWide<Color>{"FontColor", GUI_Game::FontColor},
        GameWide<bool>{"ShowDirectionArrows", GUI_Game::ShowDirectionArrows},
        GameWide<Vec3>{"LastWaypointPosition", LoadWaypoints::LastWaypointPosition},
        GameWide<bool>{"Straightforward", LoadWaypoints::Straightforward},
        GameWide<int>{"StraightforwardStyle", LoadWaypoints::StraightforwardStyle},
        GameWide<bool>{"CanCollide", PlayerSphereScript::CanCollide},
        GameWide<int>{"currentScreen", CaptureScreenshot::currentScreen},
        GameWide<int>{"loadCount", ShowAds::loadCount},
    };
    return fields;
}
