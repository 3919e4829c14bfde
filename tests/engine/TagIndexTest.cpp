// Searches by tag see re-tagged, switched-off and destroyed objects as they are now, in creation order.
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace {
// Names instead of pointers make a failed comparison readable and keep the order of the search
// result.
std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
    std::vector<std::string> names;
    for (GameObject* object : objects)
        names.push_back(object->Name());
    return names;
}
} // namespace

TEST(TagIndex, FollowsTagChangesActivityAndDestructionInCreationOrder) {
    TestWorld world;
    World& engine = world.Engine();
    GameObject& a = world.Create("A");
    GameObject& b = world.Create("B");
    GameObject& c = world.Create("C");
    GameObject& parent = world.Create("Parent");
    GameObject& child = world.Create("Child", &parent);
    for (GameObject* object : {&c, &b, &a, &child})
        object->SetTag("Gate");
    EXPECT_EQ(Names(engine.FindAllWithTag("Gate")), (std::vector<std::string>{"A", "B", "C", "Child"}))
        << "tagged in another order than created";

    // Three ways out of the result at once: b has another tag, the child is inactive through its
    // parent, and a is marked for destruction. Searches leave a out straight away, although it
    // leaves the world only in the next frame.
    b.SetTag("Other");
    parent.SetActive(false);
    engine.Destroy(a);
    EXPECT_EQ(Names(engine.FindAllWithTag("Gate")), (std::vector<std::string>{"C"}));
    EXPECT_EQ(engine.FindWithTag("Other"), &b);
    EXPECT_EQ(engine.FindWithTag("Never used"), nullptr);

    world.Frames(1); // the destroyed object leaves
    b.SetTag("Gate");
    parent.SetActive(true);
    // B was tagged last but comes first again, so the order follows creation and not the time of
    // tagging. The child returns with its parent, without being tagged again.
    EXPECT_EQ(Names(engine.FindAllWithTag("Gate")), (std::vector<std::string>{"B", "C", "Child"}));
    // Tagging b again must also take it out of the list of its former tag.
    EXPECT_EQ(engine.FindWithTag("Other"), nullptr);
    EXPECT_TRUE(b.Tag() == "Gate" && b.Tag() == c.Tag() && b.Tag() != "Other");
}

TEST(TagIndex, NearestWithTagSkipsOtherTagsAndTheFirstWinsATie) {
    TestWorld world;
    auto place = [&](const char* name, const char* tag, Vec3 position) -> GameObject& {
        GameObject& object = world.Create(name);
        object.SetTag(tag);
        object.GetTransform().SetPosition(position);
        return object;
    };
    place("Far", "Gate", {0, 0, 10});
    place("Tie1", "Gate", {0, 0, 5});
    // Tie1 and Tie2 are both 5 away from the origin, on opposite sides, so only the order of
    // creation can decide between them.
    place("Tie2", "Gate", {0, 0, -5});
    // At a distance of 1 this would win if the tag were ignored.
    place("Closest but other", "Rock", {0, 0, 1});
    EXPECT_EQ(world.Engine().FindNearestWithTag("Gate", Vec3(0))->Name(), "Tie1");
    EXPECT_EQ(world.Engine().FindNearestWithTag("Cloud", Vec3(0)), nullptr);
}
