/*
 * Checks that world positions and rotations stay right when a transform or one above it changes.
 * Each case builds a chain of root, middle and leaf, reads the leaf's world placement, makes one
 * change and reads it again. The expected value is worked out by walking up the parents from the
 * local placements, without using any world value that the transforms may have kept.
 */
#include "support/TestWorld.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
// The world placement worked out afresh from the local ones, root last.
struct Placement {
    Vec3 position;
    Quat rotation;
};
Placement FromLocals(const Transform& transform) {
    Placement placed{transform.LocalPosition(), transform.LocalRotation()};
    for (const Transform* above = transform.Parent(); above; above = above->Parent()) {
        // The parent's rotation turns the offset before the parent's own position is added. An
        // offset of (0, 0, 4) below an unturned root at (0, 0, 10) ends at (0, 0, 14).
        placed.position = above->LocalPosition() + above->LocalRotation() * placed.position;
        // The parent's rotation goes on the left, so it acts after the child's own.
        placed.rotation = above->LocalRotation() * placed.rotation;
    }
    return placed;
}
} // namespace

// A world placement read once is kept; every change above it or to it must still show.
TEST(Transform, AWorldPlacementFollowsEveryChangeToItOrAboveIt) {
    struct Case {
        const char* what;
        std::function<void(Transform& root, Transform& middle, Transform& leaf, Transform& elsewhere)> change;
    };
    const Case cases[] = {
        {"root moved",
         [](Transform& root, Transform&, Transform&, Transform&) {
             root.SetPosition({5, -1, 2});
         }},
        {"root turned",
         [](Transform& root, Transform&, Transform&, Transform&) {
             root.Rotate({0, 90, 0});
         }},
        {"middle's local position",
         [](Transform&, Transform& middle, Transform&, Transform&) {
             middle.SetLocalPosition({0, 3, 0});
         }},
        {"middle's local Euler angles",
         [](Transform&, Transform& middle, Transform&, Transform&) {
             middle.SetLocalEulerAngles({10, 0, 45});
         }},
        {"middle looks at a point",
         [](Transform&, Transform& middle, Transform&, Transform&) {
             middle.LookAt({0, 10, -4});
         }},
        {"middle translated",
         [](Transform&, Transform& middle, Transform&, Transform&) {
             middle.Translate({1, 0, 1});
         }},
        {"middle turned about an axis",
         [](Transform&, Transform& middle, Transform&, Transform&) {
             middle.RotateAbout({1, 0, 0}, 30);
         }},
        {"middle moved under another parent",
         [](Transform&, Transform& middle, Transform&, Transform& elsewhere) {
             // The leaf has to move in the world here. If the change kept the world placement, the
             // check for a difference below would fail.
             middle.SetParent(&elsewhere, false);
         }},
        {"leaf given a world rotation",
         [](Transform&, Transform&, Transform& leaf, Transform&) {
             leaf.SetRotation(FromEuler({0, 0, 90}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld world;
        Transform& root = world.Create("Root").GetTransform();
        Transform& middle = world.Create("Middle", &root.Owner()).GetTransform();
        Transform& leaf = world.Create("Leaf", &middle.Owner()).GetTransform();
        Transform& elsewhere = world.Create("Elsewhere").GetTransform();
        root.SetPosition({0, 0, 10});
        // The spare parent is turned round so that hanging middle below it gives a clearly
        // different placement.
        elsewhere.SetEulerAngles({0, 180, 0});
        middle.SetLocalPosition({0, 0, 4});
        middle.SetLocalEulerAngles({0, 0, 30});
        leaf.SetLocalPosition({1, 2, 3});
        // This read has to come before the change. Without it no world placement would have been
        // kept yet, and a stale one could not be noticed.
        Placement before{leaf.Position(), leaf.Rotation()};
        (void)middle.Position();
        c.change(root, middle, leaf, elsewhere);
        Placement expected = FromLocals(leaf);
        // Makes sure that the change reached the leaf at all, since a case without effect would
        // prove nothing.
        EXPECT_TRUE(leaf.Position() != before.position || leaf.Rotation() != before.rotation);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(leaf.Position()[axis], expected.position[axis], 1e-4f);
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
        EXPECT_NEAR(std::abs(glm::dot(leaf.Rotation(), expected.rotation)), 1, 1e-5f);
    }
}
