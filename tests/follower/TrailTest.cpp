/*
 * Checks two effects on trail materials: a tiling that grows with time and a colour drawn anew
 * each frame. Both must change the look of their own renderers while the material those started
 * from, which other objects may share, stays as it was. The tests therefore keep a pointer to that
 * first material and compare it at the end.
 */
#include "follower/FollowerTrail.h"
#include "follower/TrailBlinkScript.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {
std::shared_ptr<Material> TrailLook() {
    return std::make_shared<Material>(Shader::Trail, "Trail");
}
} // namespace

TEST(FollowerTrail, StretchesItsOwnTilingByOneEveryTenthOfASecondUpTo600) {
    TestWorld world;
    auto shared = TrailLook();
    GameObject& trail = world.Create("Trail");
    auto& ribbon = trail.Add<TrailRenderer>();
    ribbon.sharedMaterial = shared;
    auto& stretch = trail.Add<FollowerTrail>();
    world.Frames(1);
    EXPECT_EQ(ribbon.sharedMaterial->mainTextureScale, Vec2(2, 1)) << "the first change at once";
    world.Advance(0.1);
    EXPECT_EQ(ribbon.sharedMaterial->mainTextureScale, Vec2(3, 1));
    // 59.7 seconds hold 597 steps of a tenth, which take the scale from 3 to 600, exactly the
    // limit.
    world.Advance(59.7);
    EXPECT_EQ(ribbon.sharedMaterial->mainTextureScale, Vec2(600, 1));
    EXPECT_EQ(stretch.Counter, 600);
    world.Advance(5);
    EXPECT_EQ(ribbon.sharedMaterial->mainTextureScale, Vec2(600, 1));
    EXPECT_EQ(shared->mainTextureScale, Vec2(1, 1)) << "others sharing the material are untouched";
}

TEST(TrailBlinkScript, GivesAllThreeTrailsOneColourDrawnEvenlyFromItsList) {
    TestWorld world;
    auto shared = TrailLook();
    auto& blink = world.Create("Blink").Add<TrailBlinkScript>();
    Renderer* trails[3];
    for (Renderer*& trail : trails) {
        trail = &world.Create("Trail").Add<TrailRenderer>();
        // All three start from one material, so a script that wrote straight into it would show in
        // the last check.
        trail->sharedMaterial = shared;
    }
    blink.Trail1 = trails[0];
    blink.Trail2 = trails[1];
    blink.Trail3 = trails[2];
    std::map<int, int> picks;
    const int frames = 5000;
    for (int frame = 0; frame < frames; ++frame) {
        world.Frames(1);
        Color color = trails[0]->sharedMaterial->GetColor("_Color");
        ASSERT_EQ(trails[1]->sharedMaterial->GetColor("_Color"), color);
        ASSERT_EQ(trails[2]->sharedMaterial->GetColor("_Color"), color);
        // The position in the list identifies the colour, so the counts below are kept per list
        // entry.
        auto found = std::find(blink.ColorArray.begin(), blink.ColorArray.end(), color);
        ASSERT_NE(found, blink.ColorArray.end());
        ++picks[static_cast<int>(found - blink.ColorArray.begin())];
    }
    // The even share of 0.2 holds only for five entries. Over 5000 frames that is about 1000 picks
    // each, with 150 allowed either way.
    ASSERT_EQ(blink.ColorArray.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(picks[i] / double(frames), 0.2, 0.03) << "colour " << i;
    EXPECT_FALSE(shared->HasColor("_Color")) << "the shared material is untouched";
}

TEST(TrailBlinkScript, WithAnEmptyListLeavesTheTrailsAlone) {
    TestWorld world;
    auto& blink = world.Create("Blink").Add<TrailBlinkScript>();
    auto& trail = world.Create("Trail").Add<TrailRenderer>();
    trail.sharedMaterial = TrailLook();
    trail.sharedMaterial->SetColor("_Color", colors::Blue);
    // Nothing can be drawn from an empty list, so the blue set above must survive, and the unset
    // trails must do no harm.
    blink.ColorArray.clear();
    blink.Trail1 = &trail; // the other two left unset
    world.Frames(3);
    EXPECT_EQ(trail.sharedMaterial->GetColor("_Color"), colors::Blue);
}
