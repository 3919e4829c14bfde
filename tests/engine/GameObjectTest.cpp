#include "support/TestWorld.h"

#include <gtest/gtest.h>

// Get answers from what it found before; what is added later must still show.
TEST(GameObject, GetFindsTheFirstComponentOfATypeAsComponentsAreAdded) {
    TestWorld world;
    GameObject& object = world.Create("Object");
    EXPECT_EQ(object.Get<Collider>(), nullptr);
    EXPECT_EQ(object.Get<SphereCollider>(), nullptr);
    auto& sphere = object.Add<SphereCollider>();
    EXPECT_EQ(object.Get<Collider>(), &sphere);
    EXPECT_EQ(object.Get<SphereCollider>(), &sphere);
    EXPECT_EQ(object.Get<BoxCollider>(), nullptr);
    auto& box = object.Add<BoxCollider>();
    auto& renderer = object.Add<MeshRenderer>();
    // More types asked in turn than answers are kept.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(object.Get<Collider>(), &sphere);
        EXPECT_EQ(object.Get<BoxCollider>(), &box);
        EXPECT_EQ(object.Get<Renderer>(), &renderer);
        EXPECT_EQ(object.Get<SphereCollider>(), &sphere);
        EXPECT_EQ(object.Get<Camera>(), nullptr);
    }
}
