#include "support/TestWorld.h"

#include "looks/SetColorTint.h"
#include "rules/ScoringScript.h"

#include <gtest/gtest.h>

TEST(SetColorTint, CarriesTheSetsMainAndTrailColoursIntoItsMaterials) {
    ResetGameWideFields();
    TestWorld world;
    auto& tint = world.Create("Course").Add<SetColorTint>();
    tint.mainColored = std::make_shared<Material>(Shader::Emissive);
    tint.trailColored = std::make_shared<Material>(Shader::Emissive);
    ScoringScript::FollowerColor = colors::Yellow;
    ScoringScript::ArrowSpriteColor = colors::Cyan;
    world.Frames(2);
    EXPECT_EQ(tint.mainColored->GetColor("_Color"), colors::Yellow);
    EXPECT_EQ(tint.trailColored->GetColor("_Color"), colors::Cyan);
    ScoringScript::FollowerColor = colors::Black;
    world.Frames(1);
    EXPECT_EQ(tint.mainColored->GetColor("_Color"), colors::Black);
}
