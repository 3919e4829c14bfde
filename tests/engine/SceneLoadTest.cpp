/*
 * Covers how the world moves from scene to scene: a load is carried out in a later frame, marked
 * objects outlive it, and a seed can fix the random numbers of the new scene. The tests register
 * builder functions under build indices, ask for a load and run frames to let it happen. Some use
 * the app's own scenes, to check the splash delay and that a single app object remains. Message
 * delivery to the behaviours of an object is checked here as well.
 */
#include "support/TestWorld.h"

#include "engine/Behaviour.h"
#include "scenes/Scenes.h"
#include "shell/DontDestroy.h"
#include "shell/LoadStartScene.h"
#include "shell/SetFrameRate.h"
#include "vocabulary/StoredKeys.h"

#include <gtest/gtest.h>

namespace {
int CountNamed(World& world, const std::string& name) {
    int count = 0;
    for (GameObject* object : world.Objects())
        count += object->Name() == name;
    return count;
}

// Every load of this scene builds another Keeper, while Plain and its child show that unmarked
// objects go, together with what hangs below them.
void KeeperScene(World& world) {
    world.Create("Keeper").Add<DontDestroy>();
    GameObject& plain = world.Create("Plain");
    world.Create("Child", &plain);
}
} // namespace

TEST(SceneLoads, ReplaceEverythingButSurvivingObjects) {
    TestWorld world;
    World& engine = world.Engine();
    engine.AddScene(5, KeeperScene);
    engine.LoadScene(5);
    world.Frames(1);
    engine.LoadScene(5);
    EXPECT_EQ(CountNamed(engine, "Plain"), 1) << "a load waits for the next frame";
    world.Frames(1);
    EXPECT_EQ(engine.ActiveScene(), 5);
    // One Keeper survived the second load and the scene built another. Plain is back to one
    // because the old object went before this count.
    EXPECT_EQ(CountNamed(engine, "Keeper"), 2);
    EXPECT_EQ(CountNamed(engine, "Plain"), 1);
    EXPECT_EQ(CountNamed(engine, "Child"), 1);
}

TEST(SceneLoads, UnknownSceneIsAnErrorAndLoadsNothing) {
    TestWorld world;
    world.Engine().AddScene(5, KeeperScene);
    world.Engine().LoadScene(5);
    world.Frames(1);
    world.Engine().LoadScene(9);
    world.Frames(1);
    // The failed request leaves the running scene in place as well as writing the error.
    EXPECT_EQ(world.Engine().ActiveScene(), 5);
    EXPECT_TRUE(world.GetLog().Contains(LogLevel::Error, "no scene with build index 9"));
}

TEST(Splash, LoadsTheTitleSixSecondsAfterItStarts) {
    TestWorld world;
    World& engine = world.Engine();
    world.GetStore().SetInt(stored::NoticeShown, 1); // the first start's notice is behind us
    AddScenes(engine, {});
    engine.LoadScene(scene::Splash);
    world.Frames(1);
    EXPECT_EQ(engine.GetClock().TargetFrameRate(), SetFrameRate::FramesPerSecond);
    // This stops one frame of 1/60 s short of the end of the wait, so that the single frames below
    // can tell the end of the wait from the load itself.
    world.Advance(6 - 1.0 / 60);
    world.Frames(1); // the wait ends at 6 s; the load is carried out in the next frame
    EXPECT_EQ(engine.ActiveScene(), scene::Splash);
    world.Frames(1);
    EXPECT_EQ(engine.ActiveScene(), scene::Title);
    EXPECT_EQ(CountNamed(engine, "App"), 1) << "the app object survives";
}

TEST(Splash, InAnotherSceneLoadsNothing) {
    TestWorld world;
    World& engine = world.Engine();
    AddScenes(engine, {});
    // The same behaviour on an object with the name Splash, but under another index: the active
    // scene must decide whether the title is loaded.
    engine.AddScene(7, [](World& w) { w.Create("Splash").Add<LoadStartScene>(); });
    engine.LoadScene(7);
    // Longer than the six seconds of the wait, so a load would have shown by now.
    world.Advance(10);
    EXPECT_EQ(engine.ActiveScene(), 7);
}

TEST(Messages, ReachEveryReceiverOrAreLoggedAsMissing) {
    struct Receiver : Behaviour {
        int received = 0;
        // The count goes up only when the name matches, and the incremented value is not zero, so
        // the result is true exactly for ShowAd. Returning false for other names is what gets the
        // second message logged as missing.
        bool OnMessage(std::string_view name) override { return name == "ShowAd" && ++received; }
    };
    TestWorld world;
    GameObject& rules = world.Create("Rules");
    auto& first = rules.Add<Receiver>();
    auto& second = rules.Add<Receiver>();
    world.Engine().SendMessage(rules, "ShowAd");
    // The first receiver's true does not end the delivery, so the second one gets the message too.
    EXPECT_EQ(first.received + second.received, 2);
    world.Engine().SendMessage(rules, "RewardThePlayer");
    EXPECT_TRUE(world.GetLog().Contains(LogLevel::Error, "RewardThePlayer has no receiver"));
}

TEST(SceneLoads, OneAppObjectHoldsTheAppTogetherWhicheverSceneTheRunStartsIn) {
    for (int first : {scene::Splash, scene::Title, scene::Game}) {
        SCOPED_TRACE(first);
        TestWorld world;
        World& engine = world.Engine();
        AddScenes(engine, {});
        engine.LoadScene(first);
        world.Frames(1);
        // The list loads the game twice in a row, so reloading the active scene is covered as well
        // as changing to another. A second app object or a lost one would show in the count.
        for (int next : {scene::Title, scene::Game, scene::Game, scene::Title}) {
            engine.LoadScene(next);
            world.Frames(1);
        }
        EXPECT_EQ(CountNamed(engine, "App"), 1);
        EXPECT_EQ(engine.GetClock().TargetFrameRate(), SetFrameRate::FramesPerSecond);
    }
}

namespace {
// Asks for scene 6 in its frame, then draws after the request, in the same frame.
struct LoadThenDraw : Behaviour {
    void OnFrame() override {
        // The flag limits this to one request, so later frames of scene 5 do not ask for the load
        // again.
        if (!asked)
            GetWorld().LoadScene(6);
        asked = true;
    }
    // This draw comes after the request. If the generator were seeded at the moment of the
    // request, the new scene would start one draw late.
    void OnAfterFrame() override { GetRandom().Range(0, 100); }
    bool asked = false;
};

struct FirstDraw : Behaviour {
    void OnStart() override { drawn = GetRandom().Range(0, 1 << 30); }
    // Static because the scene's builder creates the object and the test holds no pointer to it.
    // The drawn range starts at 0, so -1 means that OnStart has not run.
    static inline int drawn = -1;
};
} // namespace

TEST(SceneLoads, ASeededLoadBeginsItsSceneFromTheSeedWhateverTheFrameDrewAfter) {
    static constexpr uint64_t Seed = 20812;
    // A separate generator with the same seed gives the reference value. Its range must stay the
    // same as in FirstDraw, or the two draws cannot be compared.
    int expected = Random(Seed).Range(0, 1 << 30);
    TestWorld world;
    World& engine = world.Engine();
    engine.AddScene(5, [](World& w) { w.Create("Asker").Add<LoadThenDraw>(); });
    engine.AddScene(6, [](World& w) { w.Create("Drawer").Add<FirstDraw>(); });
    // Only scene 6 gets a seed. An empty optional leaves the generator where it is.
    engine.SetLoadSeeder([](int index) { return index == 6 ? std::optional<uint64_t>(Seed) : std::nullopt; });

    engine.LoadScene(5);
    world.Frames(1); // scene 5 asks for scene 6, then draws
    EXPECT_EQ(engine.GetRandom().Where().seed, Seed);
    EXPECT_EQ(engine.GetRandom().Where().draws, 0u) << "the frame's own draws are behind the seed";
    world.Frames(1);
    EXPECT_EQ(FirstDraw::drawn, expected);

    // Outside a frame, at once: a run that opens on the scene.
    engine.GetRandom().Range(0, 100);
    engine.LoadScene(6);
    // No frame has run since the request, so the draw just before it was already wiped out by the
    // seeding inside the call.
    EXPECT_EQ(engine.GetRandom().Where().draws, 0u);
    engine.AddScene(7, [](World&) {});
    engine.LoadScene(7);
    engine.GetRandom().Range(0, 100);
    world.Frames(1);
    // The one draw made after the request is still counted. Seeding at the load would have set the
    // count back to 0.
    EXPECT_EQ(engine.GetRandom().Where().draws, 1u) << "an unseeded load draws on";
}
