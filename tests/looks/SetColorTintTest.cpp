/*
 * Checks two jobs of the tint: carrying the rules' static follower and arrow colours into
 * materials, and shifting a colour that would be hard to see against its background. The contrast
 * arithmetic is tested directly, with no world. The other tests set the statics, step frames and
 * read the materials back. Those statics outlive a world, so a test that runs one resets them
 * before building it.
 */
#include "support/TestWorld.h"

#include "looks/SetColorTint.h"
#include "rules/ScoringScript.h"

#include <algorithm>
#include <cmath>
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
    // A change made after the first frames must arrive one frame later, so a copy taken once at
    // the start would fail here.
    ScoringScript::FollowerColor = colors::Black;
    world.Frames(1);
    EXPECT_EQ(tint.mainColored->GetColor("_Color"), colors::Black);
}

TEST(SetColorTint, ContrastRatiosFollowTheLuminanceWeights) {
    struct Case {
        Color a, b;
        float ratio;
    };
    // The ratio is the lighter luminance plus 0.05 over the darker plus 0.05, so the order of the
    // arguments does not matter. Red on black is (0.2126 + 0.05) / 0.05 = 5.252.
    const Case cases[] = {
        {colors::White, colors::Black, 21},   {colors::Black, colors::White, 21},
        {colors::Red, colors::Black, 5.252f}, {colors::Blue, colors::Black, 2.444f},
        {colors::Grey, colors::Grey, 1},      {colors::Green, colors::Yellow, 1.12f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01f);
}

TEST(SetColorTint, KeepsAColourThatStandsOutAndShiftsOneThatDoesNotByTheLeastThatDoes) {
    struct Case {
        Color wanted, background;
        bool kept;
    };
    const Case cases[] = {
        {colors::White, colors::Red, true},
        {colors::Yellow, colors::Black, true},
        {colors::Blue, colors::Blue, false},
        {colors::Green, colors::Yellow, false},
        {colors::White, Color{0.75f, 0.75f, 0.75f, 1}, false},
        {colors::Black, Color{0.2f, 0.2f, 0.2f, 1}, false},
        {colors::Red, colors::Magenta, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << ContrastRatio(c.wanted, c.background));
        Color shown = SetColorTint::Legible(c.wanted, c.background);
        EXPECT_GE(ContrastRatio(shown, c.background), SetColorTint::MinContrast);
        // Exact equality is meant: a legible colour comes back untouched, not merely close.
        EXPECT_EQ(shown == c.wanted, c.kept);
        EXPECT_EQ(shown.a, c.wanted.a);
        if (c.kept)
            continue;
        // No mix with black or white that stays nearer the wanted colour stands out too.
        auto distance = [&](Color mixed) {
            // The largest move of a single channel. White mixed 30% toward black is 0.3 away.
            return std::max({std::abs(mixed.r - c.wanted.r), std::abs(mixed.g - c.wanted.g),
                             std::abs(mixed.b - c.wanted.b)});
        };
        for (int step = 0; step <= 100; ++step)
            for (Color end : {colors::Black, colors::White}) {
                Color nearer = Lerp(c.wanted, end, step / 100.0f);
                // The 1/32 is slack for how finely the shift is searched. If white came back as a
                // 0.4 grey shift, the mix at 0.3 would be nearer by more than that, so it must
                // fail the contrast.
                if (distance(nearer) < distance(shown) - 1.0f / 32) {
                    EXPECT_LT(ContrastRatio(nearer, c.background), SetColorTint::MinContrast);
                }
            }
    }
}

TEST(SetColorTint, AgainstItsBackdropShiftsEachFrameFromTheSetsAndTheMadeColours) {
    ResetGameWideFields();
    TestWorld world;
    auto& camera = world.Create("Camera").Add<Camera>();
    auto& tint = world.Create("Course").Add<SetColorTint>();
    tint.backdrop = &camera;
    tint.mainColored = std::make_shared<Material>(Shader::Emissive);
    auto wires = std::make_shared<Material>(Shader::Wireframe);
    wires->SetColor("_V_WIRE_Color", colors::Black);
    // The wires have no static colour to be read again each frame; their black exists only in the
    // material that the tint overwrites.
    tint.wireColored = {wires};
    ScoringScript::FollowerColor = colors::Blue;

    camera.backgroundColor = colors::Blue;
    world.Frames(1);
    EXPECT_NE(tint.mainColored->GetColor("_Color"), colors::Blue);
    EXPECT_GE(ContrastRatio(tint.mainColored->GetColor("_Color"), colors::Blue), SetColorTint::MinContrast);
    EXPECT_GE(ContrastRatio(wires->GetColor("_V_WIRE_Color"), colors::Blue), SetColorTint::MinContrast);

    // A background they stand out against gives them back their own colours, not the shifted ones.
    camera.backgroundColor = colors::White;
    world.Frames(1);
    EXPECT_EQ(tint.mainColored->GetColor("_Color"), colors::Blue);
    EXPECT_EQ(wires->GetColor("_V_WIRE_Color"), colors::Black);
}
