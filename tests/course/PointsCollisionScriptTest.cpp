/*
 * Tests the life of a pickup and its sound: it goes once the craft is far enough past, and it
 * sounds when a sphere touches it but not when something else does. A probe that waits 100 units
 * away is moved onto the pickup and back, and the audio backend counts the one-shots. The probe's
 * tag decides what it stands for, so a test sets it before calling Touch.
 */
#include "course/CourseWorld.h"

#include <gtest/gtest.h>

namespace {
// A pickup from the real template, the craft, the cleared sound and a probe to touch the pickup.
class Pickup : public testing::Test {
  protected:
    CourseWorld course;
    // A reference that turns false when the object is destroyed, which is how the tests see that
    // the pickup has gone.
    ObjectRef pickup;
    GameObject* probe = nullptr;

    void SetUp() override {
        ResetGameWideFields();
        GameObject& sounds = course.world.Create("ClearedSound");
        sounds.SetTag("ClearedSound");
        sounds.Add<AudioSource>().clip = std::make_shared<AudioClip>(AudioClip{"Cleared", 44100, {0.5f}});
        course.PlaceCraft({0, 0, 0});
        pickup = course.world.Engine().Instantiate("Points");
        probe = &course.world.Create("Probe");
        probe->GetTransform().SetPosition({0, 0, -100});
        probe->Add<SphereCollider>().SetRadius(1);
        course.world.Frames(1);
    }

    // Moves the probe onto the pickup and away again, one contact.
    void Touch() {
        probe->GetTransform().SetPosition({0, 0, 0});
        course.world.Advance(0.05);
        // Moving away ends the contact, so a second Touch counts as a new one.
        probe->GetTransform().SetPosition({0, 0, -100});
        course.world.Advance(0.05);
    }
    int OneShots() { return course.world.Backend().GetAudio().OneShotCount(); }
};
} // namespace

TEST_F(Pickup, StaysUntilTheCraftIsMoreThanFiftyUnitsPast) {
    course.PlaceCraft({0, 0, 50});
    course.world.Frames(1);
    EXPECT_TRUE(pickup) << "exactly 50 units behind stays";
    course.PlaceCraft({0, 0, 50.01f});
    course.world.Frames(1);
    EXPECT_FALSE(pickup);
}

TEST_F(Pickup, SoundsOnEveryTouchOfASphereAndStays) {
    probe->SetTag("PlayerSphere");
    Touch();
    Touch();
    EXPECT_EQ(OneShots(), 2);
    EXPECT_TRUE(pickup);
}

TEST_F(Pickup, StaysSilentForAnythingButASphere) {
    probe->SetTag("Player");
    Touch();
    EXPECT_EQ(OneShots(), 0);
}

TEST_F(Pickup, WithoutACraftOrASoundNeitherGoesNorSounds) {
    TestWorld bare;
    AddPointsTemplate(bare.Engine());
    ObjectRef lone = bare.Engine().Instantiate("Points");
    auto& sphere = bare.Create("Sphere");
    sphere.SetTag("PlayerSphere");
    sphere.GetTransform().SetPosition({0, 0, -100});
    sphere.Add<SphereCollider>();
    bare.Frames(1);
    // Brought onto the sphere, so that a contact does happen and the silence comes from the
    // missing sound source.
    lone->GetTransform().SetPosition({0, 0, -100});
    bare.Advance(0.1);
    EXPECT_TRUE(lone);
    EXPECT_EQ(bare.Backend().GetAudio().OneShotCount(), 0);
}
