/*
 * Tests how LoadWaypoints lays out ten gates and moves a passed one to the head of the course, and
 * how a gate turns towards the craft. A test places the craft, runs a frame and reads the gate
 * transforms back, so the craft's position is the trigger for a move. Spacing and style come from
 * static fields that outlive a world, which is why a table case calls Fresh before LayOut.
 * MoveToHead needs a finished layout, as it measures from the gate's current position.
 */
#include "course/CourseWorld.h"

#include "craft/ControlScript.h"
#include "rules/ScoringScript.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {
class Course : public testing::Test {
  protected:
    std::unique_ptr<CourseWorld> course;

    void SetUp() override { Fresh(2); }

    // A new world and fresh game-wide fields, for each case of a table.
    void Fresh(int life, uint64_t seed = 1) {
        // The reset comes first, or it could wipe the life count and speed factor set below it.
        ResetGameWideFields();
        ScoringScript::Life = life;
        ControlScript::IncreasedSpeedFactor = 1.25f;
        course = std::make_unique<CourseWorld>();
        // Seeding before any layout makes the sideways offsets repeatable, and lets a test vary
        // them by seed alone.
        course->world.Engine().GetRandom().Seed(seed);
    }

    // Lays out the pool with the craft far behind it, so that no gate moves yet.
    void LayOut() {
        course->PlaceCraft({0, 0, -100});
        course->LayOut();
        course->world.Frames(1);
    }

    GameObject& Gate(int index) { return course->Gate(index); }
    Vec3 Position(int index) { return Gate(index).GetTransform().Position(); }

    // Puts the craft just past the gate, so that the gate moves to the head in the next frame.
    Vec3 MoveToHead(int index) {
        // 5.01 is just over the 5 units at which a gate still stays. The position is read again
        // after the frame, so the caller gets the new place, not the old one.
        course->PlaceCraft(Position(index) + Vec3(0, 0, 5.01f));
        course->world.Frames(1);
        return Position(index);
    }
};
} // namespace

TEST_F(Course, LaysOutTenNamedGatesFiftyApartWithWholeRandomOffsets) {
    LayOut();
    EXPECT_EQ(course->world.Engine().FindAllWithTag("Waypoint").size(), 10u);
    EXPECT_EQ(Position(0), Vec3(0));
    for (int i = 1; i < 10; ++i) {
        SCOPED_TRACE("Waypoint" + std::to_string(i));
        Vec3 step = Position(i) - Position(i - 1);
        EXPECT_FLOAT_EQ(Position(i).z, 50.0f * i);
        EXPECT_EQ(step.x, std::round(step.x));
        EXPECT_EQ(step.y, std::round(step.y));
        // The offsets are whole numbers with the upper limit left out: 100 possible values for x
        // and 50 for y.
        EXPECT_TRUE(step.x >= -50 && step.x <= 49) << step.x;
        EXPECT_TRUE(step.y >= -25 && step.y <= 24) << step.y;
        EXPECT_EQ(CourseWorld::PartsOn(Gate(i)), (std::array<bool, 3>{false, false, false}));
    }
    // The gates stand at z 0 to 450, yet the stored position is already one step of 50 further on.
    EXPECT_FLOAT_EQ(LoadWaypoints::LastWaypointPosition.z, 500);
}

TEST_F(Course, SidewaysOffsetsReachBothEndsOfTheirRanges) {
    // The bounds start the wrong way round, so that the first step measured replaces both. 150
    // seeds with 9 steps each give 1350 draws per axis, enough to meet both ends of a range of 100
    // values.
    Vec3 lowest(1000), highest(-1000);
    for (uint64_t seed = 1; seed <= 150; ++seed) {
        Fresh(2, seed);
        LayOut();
        for (int i = 1; i < 10; ++i) {
            lowest = glm::min(lowest, Position(i) - Position(i - 1));
            highest = glm::max(highest, Position(i) - Position(i - 1));
        }
    }
    EXPECT_EQ(lowest.x, -50);
    EXPECT_EQ(highest.x, 49);
    EXPECT_EQ(lowest.y, -25);
    EXPECT_EQ(highest.y, 24);
}

TEST_F(Course, WithoutTheTemplateLaysOutNothingAndSaysSo) {
    TestWorld bare;
    bare.Create("Course").Add<LoadWaypoints>();
    bare.Frames(1);
    EXPECT_EQ(bare.Engine().Find("Waypoint0"), nullptr);
    EXPECT_TRUE(bare.GetLog().Contains(LogLevel::Error, "Waypoint"));
}

TEST_F(Course, AGateMovesOnlyOnceTheCraftIsMoreThanFiveUnitsPastIt) {
    LayOut();
    course->PlaceCraft({0, 0, 5});
    course->world.Frames(1);
    EXPECT_EQ(Position(0), Vec3(0)) << "exactly 5 units behind stays";
    course->PlaceCraft({0, 0, 5.01f});
    course->world.Frames(1);
    // The stored z of 500 gains another step of 50 before the gate is placed there, hence 550.
    EXPECT_FLOAT_EQ(Position(0).z, 550) << "two steps beyond the last initial gate";
    EXPECT_EQ(Position(0), LoadWaypoints::LastWaypointPosition);
}

TEST_F(Course, MovedGatesAreSpacedByTheLivesLeft) {
    struct Case {
        int life;
        float spacing;
    };
    // At one life the step is 50 times the speed factor of 1.25 that Fresh sets, which is 62.5.
    // With no life left the gates stop advancing in z.
    for (Case c : {Case{2, 50}, Case{1, 62.5f}, Case{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "Life " << c.life);
        Fresh(c.life);
        LayOut();
        // Gate 0 gives the baseline, so that the loop compares moved gates with each other and not
        // with the initial layout.
        Vec3 before = MoveToHead(0);
        for (int i = 1; i < 4; ++i) {
            Vec3 moved = MoveToHead(i);
            EXPECT_FLOAT_EQ(moved.z - before.z, c.spacing);
            EXPECT_NE(moved, before) << "sideways offsets still drawn";
            before = moved;
        }
    }
}

TEST_F(Course, StraightStretchesLineUpLevelClimbingOrFalling) {
    struct Case {
        int style;
        float climb;
        float spacing;
    };
    // Styles 1 to 3 are level, climbing and falling. Style 4 matches none of them, and the gate
    // lands exactly on the one before it.
    for (Case c : {Case{1, 0, 50}, Case{2, 25, 50}, Case{3, -25, 50}, Case{4, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "style " << c.style);
        Fresh(2);
        LayOut();
        Vec3 before = MoveToHead(0);
        // Set after the baseline gate has moved, so that the steps measured below are all straight
        // ones. A case runs for a few frames, far less than the 10 seconds before the timed switch
        // could change these fields.
        LoadWaypoints::Straightforward = true;
        LoadWaypoints::StraightforwardStyle = c.style;
        for (int i = 1; i < 4; ++i) {
            Vec3 moved = MoveToHead(i);
            EXPECT_EQ(moved - before, Vec3(0, c.climb, c.spacing));
            before = moved;
        }
    }
}

TEST_F(Course, StraightStretchesLastThreeSecondsAfterTenToTwentyNineFree) {
    course->LayOut(); // no craft needed: the stretches run by time alone
    bool straight = false;
    double since = 0;
    int stretches = 0;
    // The longest cycle is 29 + 3 = 32 seconds. The ninth stretch thus starts by 8 * 32 + 29 = 285
    // seconds at the latest, which is why 300 seconds must show at least nine.
    while (course->world.Now() < 300) {
        course->world.Frames(1);
        if (LoadWaypoints::Straightforward == straight)
            continue;
        double lasted = course->world.Now() - since;
        if (straight) {
            // The flag is looked at once a frame, so a change can be seen up to one frame of 1/60
            // second late.
            EXPECT_NEAR(lasted, 3, 1.0 / 60);
        } else {
            EXPECT_GE(lasted, 10 - 1e-6);
            EXPECT_LE(lasted, 29 + 1.0 / 60);
            EXPECT_NEAR(lasted, std::round(lasted), 1.0 / 60) << "whole seconds";
            // This branch runs when a free stretch has just ended, so the style read here is the
            // one drawn for the straight stretch now starting.
            EXPECT_GE(LoadWaypoints::StraightforwardStyle, 1);
            EXPECT_LE(LoadWaypoints::StraightforwardStyle, 3);
            ++stretches;
        }
        straight = LoadWaypoints::Straightforward;
        since = course->world.Now();
    }
    EXPECT_GE(stretches, 9);
}

TEST_F(Course, AMovedGateIsFreshWhateverItsTagWas) {
    for (const char* tag : {"Waypoint", "Checkpoint uncleared", "Checkpoint cleared"}) {
        SCOPED_TRACE(tag);
        Fresh(2);
        LayOut();
        Gate(0).SetTag(tag);
        ArrangeGateParts(Gate(0), {true, true, true});
        MoveToHead(0);
        EXPECT_EQ(Gate(0).Tag(), "Waypoint");
        EXPECT_EQ(CourseWorld::PartsOn(Gate(0)), (std::array<bool, 3>{false, false, false}));
    }
}

TEST_F(Course, AGateFacesTheCraftUntilItIsWithinTenUnits) {
    LayOut();
    course->PlaceCraft({30, 20, -40});
    course->world.Frames(1);
    Vec3 toCraft = glm::normalize(Vec3(30, 20, -40));
    EXPECT_LT(glm::distance(Gate(0).GetTransform().Forward(), toCraft), 1e-5f);

    Quat facing = Gate(0).GetTransform().Rotation();
    course->PlaceCraft({6, -5, -5}); // 9.3 units away
    course->world.Frames(1);
    // Exact equality is meant: within ten units the rotation is left alone, not computed again to
    // nearly the same value.
    EXPECT_EQ(Gate(0).GetTransform().Rotation(), facing);
}

TEST_F(Course, AtOneLifeAGateHoldsNoPitchAndItsPartHolderStandsAtMinusNinety) {
    Fresh(1);
    LayOut();
    course->PlaceCraft({30, 20, -40});
    course->world.Frames(1);
    // Shifting by 180 before and after the wrap turns an angle of 0 to 360 into a signed one, so
    // 340 reads as -20. Without a real pitch here, the zero checked below would prove nothing.
    ASSERT_GT(std::abs(WrapDegrees(Gate(0).GetTransform().EulerAngles().x + 180) - 180), 1)
        << "pitched up to the craft";
    // About 8.1 units away, inside the distance at which the gate has stopped turning to the
    // craft.
    course->PlaceCraft({5, 4, -5});
    course->world.Frames(2);
    Vec3 gate = Gate(0).GetTransform().EulerAngles();
    Vec3 holder = PartHolder(Gate(0)).GetTransform().EulerAngles();
    EXPECT_NEAR(gate.x, 0, 1e-3f);
    // Euler angles read back as 0 to 360, so -90 appears as 270.
    EXPECT_NEAR(holder.x, 270, 1e-3f);
    EXPECT_NEAR(holder.y, gate.y, 1e-3f) << "the holder keeps the gate's heading";
}
