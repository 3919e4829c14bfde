/*
 * Tests when and where PointsSpawner places a pickup: at one life, after a random wait, midway
 * between two gates ahead, and one at a time. The craft stays at the origin, the gates stand at
 * fixed places, and the tests change the static life and game-over fields and let time pass. Waits
 * are written in terms of the spawner's own limits, so they hold if those limits change.
 */
#include "support/TestWorld.h"

#include "course/PointsSpawner.h"
#include "rules/ScoringScript.h"
#include "scenes/GateTemplate.h"

#include <gtest/gtest.h>

namespace {
class Pickups : public testing::Test {
  protected:
    TestWorld world;
    GameObject* craft = nullptr;
    PointsSpawner* spawner = nullptr;

    void SetUp() override {
        ResetGameWideFields();
        AddPointsTemplate(world.Engine());
        craft = &world.Create("Player");
        craft->SetTag("Player");
        for (Vec3 at : {Vec3(0, 0, 30), Vec3(10, 4, 100), Vec3(-6, 2, 150), Vec3(0, 0, 200)}) {
            GameObject& gate = world.Create("Gate");
            gate.SetTag("Waypoint");
            gate.GetTransform().SetPosition(at);
        }
        spawner = &world.Create("Course").Add<PointsSpawner>();
    }
    std::vector<GameObject*> Placed() { return world.Engine().FindAllWithTag("Points"); }
};
} // namespace

TEST_F(Pickups, AtOneLifeOneComesMidwayBetweenTheNextTwoGatesFarEnoughAhead) {
    ScoringScript::Life = 1;
    // Just past the longest wait that can be drawn, so the pickup is due whatever the draw.
    world.Advance(spawner->maximumSeconds + 0.1);
    std::vector<GameObject*> placed = Placed();
    ASSERT_EQ(placed.size(), 1u);
    // Not the gate 30 units ahead: too close to reach for.
    Vec3 expected = (Vec3(10, 4, 100) + Vec3(-6, 2, 150)) * 0.5f;
    // Works out to (2, 3, 125), halfway between the second and third gates.
    EXPECT_EQ(placed[0]->GetTransform().Position(), expected);
    world.Advance(spawner->maximumSeconds + 0.1);
    EXPECT_EQ(Placed().size(), 1u) << "one at a time";
}

TEST_F(Pickups, NoneAtTwoLivesOrAfterGameOver) {
    ScoringScript::Life = 2;
    world.Advance(spawner->maximumSeconds + 0.1);
    EXPECT_TRUE(Placed().empty());
    ScoringScript::Life = 1;
    ScoringScript::GameOver = true;
    world.Advance(spawner->maximumSeconds + 0.1);
    EXPECT_TRUE(Placed().empty());
}

TEST_F(Pickups, TheFirstComesADrawnWaitAfterTheDropNotAtIt) {
    ScoringScript::Life = 2;
    // If this time counted towards the wait, a pickup would be due the moment the life is lost.
    world.Advance(30); // a long first stretch at two lives
    ScoringScript::Life = 1;
    world.Advance(spawner->minimumSeconds - 0.1);
    EXPECT_TRUE(Placed().empty()) << "no pickup sooner than the shortest wait after the drop";
    // Adds up to the longest wait plus 0.1 second since the drop.
    world.Advance(spawner->maximumSeconds - spawner->minimumSeconds + 0.2);
    EXPECT_EQ(Placed().size(), 1u);
}
