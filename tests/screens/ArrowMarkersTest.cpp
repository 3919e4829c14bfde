/*
 * Checks how the arrow sprite and the two triangles under a gate part follow the part's
 * visibility, the shared arrow colour and the side given by part 2. The fixture builds a small
 * gate, puts the markers under part 0 and keeps their renderers; the tests then change the static
 * life count, colour and part visibility, run a frame and read the renderers back. Those static
 * fields outlive a test, so SetUp resets them first.
 */
#include "screens/ArrowSpriteScript.h"
#include "screens/ArrowTriangleScript.h"

#include "rules/ScoringScript.h"
#include "scenes/ScreenArt.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace {
// A gate's part holder with parts 0, 1 and 2, the markers built under part 0.
class ArrowMarkers : public testing::Test {
  protected:
    TestWorld world;
    GameObject* parts[3] = {};
    SpriteRenderer* sprite = nullptr;
    Renderer* left = nullptr;
    Renderer* right = nullptr;

    void SetUp() override {
        ResetGameWideFields();
        // At two lives a shown part does not turn its markers on, so they stay hidden until a test
        // asks for one life.
        ScoringScript::Life = 2;
        GameObject& gate = world.Create("Waypoint0");
        GameObject& holder = world.Create("Parts", &gate);
        for (int i = 0; i < 3; ++i) {
            parts[i] = &world.Create("Part" + std::to_string(i), &holder);
            parts[i]->Add<MeshRenderer>();
        }
        screenart::AddArrowMarkers(world.Engine(), *parts[0]);
        // The new objects are flushed but no frame runs here, so the first test reads the markers
        // as they were built.
        world.Engine().FlushCreated();
        sprite = Marker("Arrow").Get<SpriteRenderer>();
        left = Marker("Triangle-L").Get<Renderer>();
        right = Marker("Triangle-R").Get<Renderer>();
    }

    // Searches the direct children of part 0. A missing name records a failure and hands back the
    // part itself, because a reference has to be returned.
    GameObject& Marker(const std::string& name) {
        for (Transform* child : parts[0]->GetTransform().Children())
            if (child->Owner().Name() == name)
                return child->Owner();
        ADD_FAILURE() << "no marker " << name;
        return *parts[0];
    }
    void ShowPart(int i, bool shown) { parts[i]->Get<Renderer>()->SetEnabled(shown); }
    float X(Renderer* triangle) { return triangle->GetTransform().LocalPosition().x; }
};
} // namespace

TEST_F(ArrowMarkers, AreBuiltHiddenWithTheirBehaviours) {
    EXPECT_NE(Marker("Arrow").Get<ArrowSpriteScript>(), nullptr);
    EXPECT_NE(Marker("Triangle-L").Get<ArrowTriangleScript>(), nullptr);
    EXPECT_NE(Marker("Triangle-R").Get<ArrowTriangleScript>(), nullptr);
    for (Renderer* marker : {static_cast<Renderer*>(sprite), left, right})
        EXPECT_FALSE(marker->IsEnabled());
}

TEST_F(ArrowMarkers, FollowTheirPartAtOneLifeAndKeepTheirVisibilityOtherwise) {
    struct Case {
        int life;
        bool partShown;
        bool before;
        bool after;
    };
    // A hidden part hides its markers at one life and at two, as {2, false, true, false} shows. A
    // shown part turns them on at one life; at two they keep what they had, so {2, true, false,
    // false} stays hidden.
    const Case cases[] = {
        {1, true, false, true}, {1, false, true, false}, {2, true, false, false},
        {2, true, true, true},  {2, false, true, false}, {0, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "life " << c.life << " part shown " << c.partShown << " before " << c.before);
        ScoringScript::Life = c.life;
        ShowPart(0, c.partShown);
        // The scripts may leave visibility as it was, so each case sets its own starting state and
        // takes nothing from the case before.
        for (Renderer* marker : {static_cast<Renderer*>(sprite), left, right})
            marker->SetEnabled(c.before);
        world.Frames(1);
        for (Renderer* marker : {static_cast<Renderer*>(sprite), left, right})
            EXPECT_EQ(marker->IsEnabled(), c.after);
    }
}

TEST_F(ArrowMarkers, TheSpriteTakesTheArrowColourEveryFrame) {
    ScoringScript::ArrowSpriteColor = colors::Yellow;
    world.Frames(1);
    EXPECT_EQ(sprite->color, colors::Yellow);
    ScoringScript::ArrowSpriteColor = colors::Cyan;
    ShowPart(0, false); // hidden, but still tinted
    world.Frames(1);
    EXPECT_EQ(sprite->color, colors::Cyan);
}

TEST_F(ArrowMarkers, TheTrianglesSwapSidesWithPartTwo) {
    ScoringScript::Life = 1;
    // With part 2 hidden the left triangle sits at x -0.25 and the right at 0.25; showing part 2
    // exchanges the signs.
    ShowPart(2, false);
    world.Frames(1);
    EXPECT_FLOAT_EQ(X(left), -0.25f);
    EXPECT_FLOAT_EQ(X(right), 0.25f);
    EXPECT_FLOAT_EQ(left->GetTransform().LocalPosition().z, 1);
    ShowPart(2, true);
    world.Frames(1);
    EXPECT_FLOAT_EQ(X(left), 0.25f);
    EXPECT_FLOAT_EQ(X(right), -0.25f);
    // At two lives they stay where they are.
    ScoringScript::Life = 2;
    // At one life this would send the left triangle back to -0.25, so finding it still at 0.25
    // proves that two lives stop the move.
    ShowPart(2, false);
    world.Frames(1);
    EXPECT_FLOAT_EQ(X(left), 0.25f);
}

TEST_F(ArrowMarkers, ATriangleOfAnotherNameIsShownButNotMoved) {
    GameObject& other = world.Create("Triangle", parts[1]);
    other.GetTransform().SetLocalPosition({3, 0, 0});
    // The renderer starts disabled, so seeing it enabled proves that the script ran and that it
    // left the position alone.
    other.Add<MeshRenderer>().SetEnabled(false);
    other.Add<ArrowTriangleScript>();
    ScoringScript::Life = 1;
    world.Frames(1);
    EXPECT_TRUE(other.Get<Renderer>()->IsEnabled());
    EXPECT_EQ(other.GetTransform().LocalPosition(), Vec3(3, 0, 0));
}
