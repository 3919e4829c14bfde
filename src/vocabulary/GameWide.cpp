#include "vocabulary/GameWide.h"

const GameWideRegistry& GameWideFields() {
    using namespace game;
    static const GameWideRegistry fields{
        GameWide<int>{"Score", Score},
        GameWide<int>{"BestScore", BestScore},
        GameWide<int>{"ClearedWaypoints", ClearedWaypoints},
        GameWide<int>{"Life", Life},
        GameWide<bool>{"GameOver", GameOver},
        GameWide<bool>{"ShowGameOverGUI", ShowGameOverGUI},
        GameWide<Color>{"ArrowSpriteColor", ArrowSpriteColor},
        GameWide<Color>{"FollowerColor", FollowerColor},
        GameWide<bool>{"Started", Started},
        GameWide<float>{"PlayerSpeed", PlayerSpeed},
        GameWide<float>{"IncreasedSpeedFactor", IncreasedSpeedFactor},
        GameWide<int>{"InvertedControls", InvertedControls},
        GameWide<bool>{"SteeringLeft", SteeringLeft},
        GameWide<bool>{"SteeringRight", SteeringRight},
        GameWide<bool>{"SlowDown", SlowDown},
        GameWide<bool>{"ShowHowMuchScoreDouble", ShowHowMuchScoreDouble},
        GameWide<bool>{"ShowHowMuchScoreSingle", ShowHowMuchScoreSingle},
        GameWide<float>{"FollowerSpeed", FollowerSpeed},
        GameWide<Color>{"FontColor", FontColor},
        GameWide<bool>{"ShowDirectionArrows", ShowDirectionArrows},
        GameWide<Vec3>{"LastWaypointPosition", LastWaypointPosition},
        GameWide<bool>{"Straightforward", Straightforward},
        GameWide<int>{"StraightforwardStyle", StraightforwardStyle},
        GameWide<bool>{"CanCollide", CanCollide},
        GameWide<int>{"currentScreen", currentScreen},
        GameWide<int>{"loadCount", loadCount},
    };
    return fields;
}
