/*
 * Pins down the conventions of the vector and rotation helpers: which way a positive turn goes, in
 * what order Euler angles compose, and where the stepping functions stop. Rotations are mostly
 * compared by what they do to vectors, because different Euler triples can stand for the same
 * turn. Float results are compared within small tolerances.
 */
#include "engine/Math.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

namespace {
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Two Euler triples name the same rotation when they turn every axis alike.
void ExpectSameRotation(Vec3 a, Vec3 b) {
    // Where the three axes end up fixes a rotation completely, so agreement on them is enough.
    for (Vec3 axisVector : {axis::Right, axis::Up, axis::Forward})
        ExpectNear(FromEuler(a) * axisVector, FromEuler(b) * axisVector);
}
} // namespace

TEST(Conventions, RotationsTurnTheStatedAxes) {
    // A positive quarter turn follows the cycle right, up, forward: about one axis, it carries the
    // next onto the one after that.
    ExpectNear(AngleAxis(90, axis::Up) * axis::Forward, axis::Right);
    ExpectNear(AngleAxis(90, axis::Right) * axis::Up, axis::Forward);
    ExpectNear(AngleAxis(90, axis::Forward) * axis::Right, axis::Up);
    float theta = 30;
    // A positive turn about forward tips up towards -x: 30 degrees gives about (-0.5, 0.866, 0).
    ExpectNear(AngleAxis(theta, axis::Forward) * axis::Up,
               {-std::sin(glm::radians(theta)), std::cos(glm::radians(theta)), 0});
}

TEST(Conventions, EulerComposesRollThenPitchThenHeading) {
    Vec3 euler{20, 50, 70};
    // The rightmost factor acts first, so this rolls by 70, then pitches by 20, then heads by 50.
    // The three angles differ so that a swapped order shows.
    Quat expected = AngleAxis(50, axis::Up) * AngleAxis(20, axis::Right) * AngleAxis(70, axis::Forward);
    ExpectNear(FromEuler(euler) * Vec3(1, 2, 3), expected * Vec3(1, 2, 3));
}

TEST(Conventions, EulerRoundTripsIntoZeroTo360) {
    struct Case {
        Vec3 in, out;
    };
    // Angles wrap into range, so -10 becomes 350 and 370 becomes 10. The pitches stay within 90
    // degrees of level (300 is -60), where the same triple can be expected back.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},      {{10, 20, 30}, {10, 20, 30}},   {{-10, -20, -30}, {350, 340, 330}},
        {{0, 0, 355}, {0, 0, 355}},  {{0, 370, 0}, {0, 10, 0}},      {{80, 200, 300}, {80, 200, 300}},
        {{0, 0, -250}, {0, 0, 110}}, {{300, 45, 10}, {300, 45, 10}},
    };
    for (const Case& c : cases) {
        Vec3 back = ToEuler(FromEuler(c.in));
        SCOPED_TRACE(testing::Message() << "in " << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectNear(back, c.out, 1e-3f);
        // The tolerance above would let a tiny negative angle or 360 itself pass, so the half-open
        // range is checked on its own.
        for (float angle : {back.x, back.y, back.z}) {
            EXPECT_GE(angle, 0);
            EXPECT_LT(angle, 360);
        }
    }
}

TEST(Conventions, EulerStraightUpStillNamesTheSameRotation) {
    // At a pitch of 90 heading and roll turn about the same line, so many pairs give one rotation.
    // The returned angles may therefore differ from the input, and only the rotation is compared.
    Vec3 back = ToEuler(FromEuler({90, 30, 40}));
    ExpectSameRotation(back, {90, 30, 40});
}

TEST(Conventions, LookRotationBuildsItsAxesFromForwardAndUp) {
    Quat look = LookRotation({1, 0, 1});
    ExpectNear(look * axis::Forward, glm::normalize(Vec3(1, 0, 1)));
    // Right is up cross forward: (0, 1, 0) x (1, 0, 1) gives (1, 0, -1) before normalizing.
    ExpectNear(look * axis::Right, glm::normalize(glm::cross(axis::Up, Vec3(1, 0, 1))));
    ExpectNear(look * axis::Up, axis::Up);
    // A camera looking along +z sees +x on its right.
    ExpectNear(LookRotation(axis::Forward) * axis::Right, axis::Right);
    // Looking along up itself still gives a valid rotation.
    ExpectNear(LookRotation(axis::Up) * axis::Forward, axis::Up);
}

TEST(Conventions, RotateTowardsTurnsByAtMostTheAngleAndKeepsLength) {
    Vec3 current{0, 0, 2};
    // The target is 90 degrees away and 10 long, but the limits allow 30 degrees and no change of
    // length, which gives (1, 0, 1.732).
    Vec3 turned = RotateTowards(current, {10, 0, 0}, glm::radians(30.0f), 0);
    EXPECT_NEAR(glm::length(turned), 2, 1e-5f);
    ExpectNear(turned, 2.0f * Vec3(std::sin(glm::radians(30.0f)), 0, std::cos(glm::radians(30.0f))));
    // Within reach it points straight at the target.
    ExpectNear(RotateTowards(current, {1, 0, 1}, 1.0f, 0), 2.0f * glm::normalize(Vec3(1, 0, 1)));
    // Opposite directions still turn by the limit.
    Vec3 away = RotateTowards(current, {0, 0, -5}, glm::radians(90.0f), 0);
    // Opposite vectors leave the plane of the turn open, so this asks for a right angle to the
    // start and not for a particular side.
    EXPECT_NEAR(glm::dot(glm::normalize(away), axis::Forward), 0, 1e-4f);
    // The length moves by at most the change allowed.
    EXPECT_NEAR(glm::length(RotateTowards(current, {0, 0, 5}, 1, 1)), 3, 1e-5f);
}

TEST(Conventions, MoveTowardsNeverPassesTheTarget) {
    ExpectNear(MoveTowards({0, 0, 0}, {10, 0, 0}, 4), {4, 0, 0});
    ExpectNear(MoveTowards({9, 0, 0}, {10, 0, 0}, 4), {10, 0, 0});
    ExpectNear(MoveTowards({10, 0, 0}, {10, 0, 0}, 4), {10, 0, 0});
}

TEST(Conventions, PingPongRisesAndFalls) {
    EXPECT_FLOAT_EQ(PingPong(0.25f, 0.5f), 0.25f);
    // The value climbs to 0.5 and comes back down, so 0.75 lies 0.25 past the top and gives 0.25.
    EXPECT_FLOAT_EQ(PingPong(0.75f, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(PingPong(1.0f, 0.5f), 0);
}
