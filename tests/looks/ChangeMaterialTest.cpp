/*
 * Checks that a script hands one material to the renderers of the objects on its list and to no
 * others.
 */
#include "support/TestWorld.h"

#include "engine/Rendering.h"
#include "looks/ChangeMaterial.h"

#include <gtest/gtest.h>

TEST(ChangeMaterial, GivesTheMaterialToEveryListedObjectWhenFirstEnabled) {
    TestWorld world;
    auto before = std::make_shared<Material>(Shader::Lit, "Before");
    auto after = std::make_shared<Material>(Shader::Lit, "After");
    GameObject& first = world.Create("First");
    GameObject& second = world.Create("Second");
    GameObject& unlisted = world.Create("Unlisted");
    GameObject& bare = world.Create("No renderer");
    for (GameObject* object : {&first, &second, &unlisted})
        object->Add<MeshRenderer>().sharedMaterial = before;

    auto& changer = world.Create("Changer").Add<ChangeMaterial>();
    // Filled in before the first frame, when the script does its work. The object without a
    // renderer stands in the middle, so that the second one shows the walk goes on past it.
    changer.thegameobjects = {&first, &bare, &second};
    changer.materialtobeassigned = after;
    world.Frames(1);

    EXPECT_EQ(first.Get<MeshRenderer>()->sharedMaterial, after);
    EXPECT_EQ(second.Get<MeshRenderer>()->sharedMaterial, after);
    EXPECT_EQ(unlisted.Get<MeshRenderer>()->sharedMaterial, before);
}
