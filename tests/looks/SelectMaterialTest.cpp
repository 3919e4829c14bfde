/*
 * Checks two scripts that dress an object in one of four materials according to the mode number in
 * the store. The first assigns the material and sets no colours; the second also writes colours
 * into the shared material and spins the object. Both read the store at the first frame, so a test
 * has to write the mode and fill the slots before running it. Results are compared by material
 * pointer, so an equal copy would not pass.
 */
#include "support/TestWorld.h"

#include "engine/Rendering.h"
#include "looks/SelectMaterial.h"
#include "looks/SelectMaterial_Start.h"

#include <gtest/gtest.h>
#include <optional>

namespace {
// Four mode materials, the material the authoring gave the object, and a renderer wearing it.
struct ModeSlots {
    std::shared_ptr<Material> slot[4] = {
        std::make_shared<Material>(Shader::Lit, "Material0"),
        std::make_shared<Material>(Shader::Wireframe, "Material1"),
        std::make_shared<Material>(Shader::Wireframe, "Material2"),
        std::make_shared<Material>(Shader::Wireframe, "Material3"),
    };
    std::shared_ptr<Material> authored = std::make_shared<Material>(Shader::Lit, "Authored");

    // Serves both scripts, as their slots have the same names. The object wears the authored
    // material first, so a mode without a slot can be told by its still being there.
    template <class Selector> Selector& Put(GameObject& object) {
        object.Add<MeshRenderer>().sharedMaterial = authored;
        auto& selector = object.Add<Selector>();
        selector.Material0 = slot[0];
        selector.Material1 = slot[1];
        selector.Material2 = slot[2];
        selector.Material3 = slot[3];
        return selector;
    }
    // Looks at the authored material as well as the slots, so a colour written to the wrong
    // material is found too.
    bool AnyColorSet() const {
        for (auto& material : slot)
            if (material->HasColor("_Color") || material->HasColor("_V_WIRE_Color"))
                return true;
        return authored->HasColor("_Color") || authored->HasColor("_V_WIRE_Color");
    }
};

std::shared_ptr<Material> Worn(GameObject& object) {
    return object.Get<MeshRenderer>()->sharedMaterial;
}
} // namespace

TEST(SelectMaterial, PutsTheStoredModesMaterialOnOnTheFirstFrameWithoutColours) {
    struct Case {
        std::optional<int> stored; // none: the key was never written
        int expectedSlot;          // -1: the authored material stays
    };
    // A key that was never written counts as mode 0. Numbers outside 0 to 3 fall back to no slot:
    // with 4 or -1 the authored material stays on.
    const Case cases[] = {{std::nullopt, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, -1}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "never stored");
        // A new world for each case brings a new store, so no mode carries over from the case
        // before.
        TestWorld world;
        if (c.stored)
            world.GetStore().SetInt("SelectedMode", *c.stored);
        ModeSlots slots;
        GameObject& rock = world.Create("Rock");
        slots.Put<SelectMaterial>(rock);
        world.Frames(1);
        EXPECT_EQ(Worn(rock), c.expectedSlot < 0 ? slots.authored : slots.slot[c.expectedSlot]);
        EXPECT_FALSE(slots.AnyColorSet());
    }
}

TEST(SelectMaterial, AssignsOnceAndIgnoresLaterChanges) {
    TestWorld world;
    world.GetStore().SetInt("SelectedMode", 2);
    ModeSlots slots;
    GameObject& rock = world.Create("Rock");
    slots.Put<SelectMaterial>(rock);
    world.Frames(1);
    ASSERT_EQ(Worn(rock), slots.slot[2]);

    // Both the worn material and the stored mode change after the first frame. Ten more frames
    // must bring back neither slot 2 nor slot 3.
    auto other = std::make_shared<Material>(Shader::Lit, "Other");
    rock.Get<MeshRenderer>()->sharedMaterial = other;
    world.GetStore().SetInt("SelectedMode", 3);
    world.Frames(10);
    EXPECT_EQ(Worn(rock), other);
}

TEST(SelectMaterial_Start, AppliesTheModesMaterialAndColoursOnTheSharedMaterial) {
    struct Case {
        int stored;
        int expectedSlot; // -1: no mode
        Color color;
        std::optional<Color> wire;
    };
    // Mode 0 sets a main colour and no wire colour, modes 1 to 3 set both, and the numbers outside
    // that range set nothing. The clear colour in those last rows is just a filler that is not
    // compared.
    const Case cases[] = {
        {0, 0, colors::Grey128, std::nullopt}, {1, 1, colors::Grey128, colors::Black},
        {2, 2, colors::Black, colors::Cyan},   {3, 3, colors::Black, colors::Magenta},
        {4, -1, colors::Clear, std::nullopt},  {-1, -1, colors::Clear, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TestWorld world;
        world.GetStore().SetInt("SelectedMode", c.stored);
        ModeSlots slots;
        GameObject& showcase = world.Create("Showcase");
        slots.Put<SelectMaterial_Start>(showcase);
        // Another object wearing the same material shows the same colours.
        GameObject& bystander = world.Create("Bystander");
        // Without a slot the bystander gets no renderer; those cases leave the loop before it is
        // looked at.
        if (c.expectedSlot >= 0)
            bystander.Add<MeshRenderer>().sharedMaterial = slots.slot[c.expectedSlot];
        world.Frames(1);
        if (c.expectedSlot < 0) {
            EXPECT_EQ(Worn(showcase), slots.authored);
            EXPECT_FALSE(slots.AnyColorSet());
            continue;
        }
        ASSERT_EQ(Worn(showcase), slots.slot[c.expectedSlot]);
        // The renderer must still wear the shared material itself. With a copy of its own, the
        // colours would not reach the bystander.
        EXPECT_FALSE(showcase.Get<MeshRenderer>()->HasOwnMaterial());
        std::shared_ptr<Material> seen = Worn(bystander);
        EXPECT_EQ(seen->GetColor("_Color"), c.color);
        // Checks presence first, so that mode 0 must leave the wire colour unset and not merely at
        // some default.
        EXPECT_EQ(seen->HasColor("_V_WIRE_Color"), c.wire.has_value());
        if (c.wire) {
            EXPECT_EQ(seen->GetColor("_V_WIRE_Color"), *c.wire);
        }
    }
}

TEST(SelectMaterial_Start, SwitchingFromModeThreeToZeroLeavesTheWireColourOfModeThree) {
    TestWorld world;
    world.GetStore().SetInt("SelectedMode", 3);
    ModeSlots slots;
    GameObject& showcase = world.Create("Showcase");
    auto& selector = slots.Put<SelectMaterial_Start>(showcase);
    world.Frames(1);
    ASSERT_EQ(Worn(showcase), slots.slot[3]);

    world.GetStore().SetInt("SelectedMode", 0);
    // Called directly, because the start of the script has already passed and storing a new mode
    // changes nothing by itself.
    selector.SelectMaterial_StartFunction();
    EXPECT_EQ(Worn(showcase), slots.slot[0]);
    EXPECT_EQ(slots.slot[0]->GetColor("_Color"), colors::Grey128);
    // Each mode writes to its own slot's material: slot 0 gains no wire colour, and slot 3 keeps
    // its magenta though it is no longer worn.
    EXPECT_FALSE(slots.slot[0]->HasColor("_V_WIRE_Color"));
    EXPECT_EQ(slots.slot[3]->GetColor("_V_WIRE_Color"), colors::Magenta);
}

TEST(SelectMaterial_Start, SpinsFiftyDegreesPerSecondAboutItsOwnXAxis) {
    TestWorld world;
    ModeSlots slots;
    GameObject& showcase = world.Create("Showcase");
    showcase.GetTransform().SetEulerAngles({0, 90, 0});
    slots.Put<SelectMaterial_Start>(showcase);
    world.Frames(1);
    // Taken after the first frame, so that just the one second that follows counts: 50 degrees.
    Quat before = showcase.GetTransform().Rotation();
    world.Advance(1.0);
    Quat expected = before * AngleAxis(50, axis::Right);
    EXPECT_NEAR(std::abs(glm::dot(showcase.GetTransform().Rotation(), expected)), 1, 1e-5f);
}
