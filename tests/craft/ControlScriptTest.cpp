/*
 * Tests ControlScript in two settings: a flying craft that waits, homes on gates, rolls, steers
 * and changes speed, and a craft at rest that clears gates dropped onto it. The Craft fixture
 * needs Build before anything else, then gates, then time; scripted input runs on the world's
 * clock. The Clearing fixture builds everything in SetUp and moves gates instead of the craft.
 * Much of the outcome is read from static fields of ControlScript and ScoringScript, so these are
 * reset for each test and again for each table case that flies.
 */
#include "support/TestWorld.h"

#include "craft/ControlScript.h"
#include "craft/KeyboardControlSwitch.h"
#include "craft/PlayerMeteoroidScript.h"
#include "rules/ScoringScript.h"

#include <gtest/gtest.h>

namespace {
// The least craft: the ControlScript, its Scripts object, and gates to home on.
class Craft : public testing::Test {
  protected:
    // Held by pointer so that a table case can replace it. The craft and control pointers then
    // refer to the old world until Build runs again.
    std::unique_ptr<TestWorld> world = std::make_unique<TestWorld>(ScreenSize{1280, 720});
    GameObject* craft = nullptr;
    ControlScript* control = nullptr;

    void SetUp() override {
        ResetGameWideFields();
        ScoringScript::Life = 2;
    }

    void Build(bool keyboard, int inverted = 0) {
        // The setting is stored before the craft exists, so it is there whenever the script first
        // reads it.
        world->GetStore().SetInt("InvertedControls", inverted);
        GameObject& scripts = world->Create("Scripts");
        scripts.Add<KeyboardControlSwitch>().KeyboardControl = keyboard;
        craft = &world->Create("Player");
        control = &craft->Add<ControlScript>();
        control->Scripts = &scripts;
    }

    GameObject& Gate(Vec3 at) {
        GameObject& gate = world->Create("Gate");
        gate.SetTag("Checkpoint uncleared");
        gate.GetTransform().SetPosition(at);
        return gate;
    }

    float Roll() const { return craft->GetTransform().EulerAngles().z; }
    Vec3 Position() const { return craft->GetTransform().Position(); }
};

// Signed change of an angle, the short way round: from 350 to 10 gives 20, not -340.
float RollDifference(float after, float before) {
    return WrapDegrees(after - before + 180) - 180;
}
} // namespace

TEST_F(Craft, WaitsStillForTwoAndAHalfSecondsButTurnsTowardsTheGate) {
    Build(true);
    Gate({30, 0, 30});
    world->Advance(2.5);
    EXPECT_EQ(Position(), Vec3(0));
    EXPECT_EQ(ControlScript::PlayerSpeed, 50);
    EXPECT_FALSE(ControlScript::Started);
    // The gate lies equally far to the right and ahead, which is a heading of 45 degrees.
    EXPECT_NEAR(craft->GetTransform().EulerAngles().y, 45, 0.01f);
    world->Advance(0.5);
    EXPECT_TRUE(ControlScript::Started);
    // Movement starts after 2.5 seconds, so half a second at speed 50 covers 25 units.
    EXPECT_NEAR(glm::length(Position()), 25, 0.5f);
}

TEST_F(Craft, RollsAtTheRateOfItsInputOnlyFromThreeSeconds) {
    struct Case {
        const char* what;
        bool keyboard;
        int inverted;
        const char* press;
        const char* release;
        float change;
    };
    // Changes are degrees in one second: 300 for keys and 250 for touch. On a screen 1280 wide the
    // middle is exactly 640, which belongs to neither half. An inverted setting of 3 turns the
    // craft in neither direction.
    const Case cases[] = {
        {"left key", true, 0, "key down left", "key up left", -300},
        {"right key", true, 0, "key down d", "key up d", 300},
        {"left key inverted", true, 1, "key down a", "key up a", 300},
        {"left half", false, 0, "touch down 100 300", "touch up", -250},
        {"right half", false, 0, "touch down 1200 300", "touch up", 250},
        {"left half inverted", false, 1, "touch down 100 300", "touch up", 250},
        {"exactly the middle", false, 0, "touch down 640 300", "touch up", 0},
        {"inverted setting 3", true, 3, "key down left", "key up left", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetGameWideFields();
        ScoringScript::Life = 2;
        world = std::make_unique<TestWorld>(ScreenSize{1280, 720}); // a fresh world per case
        Build(c.keyboard, c.inverted);
        Gate({0, 0, 1000});
        // The first press falls inside the locked time and must do nothing. The second starts at
        // 3.5 seconds, where the measurement begins, and is never released.
        world->Script(std::string("1.0 ") + c.press + "\n2.0 " + c.release + "\n3.5 " + c.press + "\n");
        world->Advance(3.0);
        EXPECT_NEAR(Roll(), 0, 1e-3f) << "input before 3 s does nothing";
        world->Advance(0.5);
        float before = Roll();
        world->Advance(1.0); // one second of physics steps while held
        // The expected change is wrapped like the measured one, since a turn of more than half a
        // circle reads as the shorter one the other way: -300 becomes 60, and 250 becomes -110.
        EXPECT_NEAR(RollDifference(Roll(), before), WrapDegrees(c.change + 180) - 180, 0.05f);
    }
}

TEST_F(Craft, WithOneLifeHoldsRollAtZeroAndRaisesTheSteeringFlags) {
    ScoringScript::Life = 1;
    Build(false);
    Gate({0, 0, 1000});
    bool twoFingers = false;
    // Adds a second finger from inside the frame while just one is down. It holds twoFingers by
    // reference, so the world must not run on after this test's body ends.
    world->Engine().AddInputFeed([&](World&, Input& input) {
        if (twoFingers && input.TouchCount() == 1)
            input.TouchDown(1, {1200, 300});
    });
    world->Script("3.5 touch down 1200 300\n4.5 touch up\n5.0 touch down 100 300\n");
    world->Advance(4.0);
    EXPECT_NEAR(RollDifference(Roll(), 0), 0, 1e-3f);
    EXPECT_TRUE(ControlScript::SteeringRight);
    EXPECT_FALSE(ControlScript::SteeringLeft);
    // Now at 4.55 seconds, just after the finger was lifted at 4.5.
    world->Advance(0.55);
    EXPECT_FALSE(ControlScript::SteeringRight) << "a lifted finger clears both";
    EXPECT_FALSE(ControlScript::SteeringLeft);
    world->Advance(0.5);
    EXPECT_TRUE(ControlScript::SteeringLeft);
    twoFingers = true;
    world->Advance(0.1);
    EXPECT_FALSE(ControlScript::SteeringLeft) << "a second finger clears both";
    EXPECT_FALSE(ControlScript::SteeringRight);
}

TEST_F(Craft, ATouchAtTheMiddleAndInputAfterGameOverChangeNothing) {
    ScoringScript::Life = 1;
    Build(false);
    Gate({0, 0, 1000});
    world->Script("3.5 touch down 1200 300\n4.0 touch move 640 300\n");
    world->Advance(3.7);
    ASSERT_TRUE(ControlScript::SteeringRight);
    world->Advance(0.5);
    EXPECT_TRUE(ControlScript::SteeringRight) << "exactly the middle leaves the flags as they were";

    ScoringScript::GameOver = true;
    // Both events fall before 4.8 seconds, where this test stops, so they do reach the script and
    // are ignored because the game is over.
    world->Script("4.5 touch up\n4.6 touch down 100 300\n");
    world->Advance(0.6);
    EXPECT_TRUE(ControlScript::SteeringRight);
    EXPECT_FALSE(ControlScript::SteeringLeft);
}

TEST_F(Craft, FliesAtTheSpeedOfItsLives) {
    struct Case {
        int life;
        bool slowDown;
        float unitsPerSecond;
    };
    // One life gives 50 * 1.25 = 62.5. The slow-down gives 25 at either life count, so the faster
    // pace of one life does not carry into it.
    const Case cases[] = {{2, false, 50}, {1, false, 62.5f}, {2, true, 25}, {1, true, 25}, {0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "life " << c.life << " slow " << c.slowDown);
        ResetGameWideFields();
        world = std::make_unique<TestWorld>();
        Build(true);
        Gate({0, 0, 10000});
        ScoringScript::Life = c.life;
        // Past the 2.5 seconds of waiting, so the measured second is all flight.
        world->Advance(3.0);
        // Hold the slow-down for the measured second without its sequence ending it.
        control->AlreadySlowingDown = true;
        ControlScript::SlowDown = c.slowDown;
        float before = Position().z;
        world->Advance(1.0);
        EXPECT_NEAR(Position().z - before, c.unitsPerSecond, 0.01f);
    }
}

TEST_F(Craft, HomesOnTheNearestGateAndTheFirstFoundOnATie) {
    Build(true);
    Gate({0, 0, 500});
    // This gate and the next are both exactly 50 units away, sqrt(40² + 30²), and nearer than the
    // one at 500. The one created first wins.
    GameObject& first = Gate({40, 0, 30});
    Gate({-40, 0, 30});
    world->Frames(3);
    EXPECT_EQ(control->target.Get(), &first);
    // With no armed gate left it keeps the last target.
    for (GameObject* gate : world->Engine().FindAllWithTag("Checkpoint uncleared"))
        gate->SetTag("Checkpoint cleared");
    world->Frames(3);
    EXPECT_EQ(control->target.Get(), &first);
    // Gone altogether: no homing turn, but the craft still flies.
    world->Engine().Destroy(first);
    // Long enough to pass the initial wait, so the craft has had time to fly without a target.
    world->Advance(3.0);
    EXPECT_EQ(control->target.Get(), nullptr);
    EXPECT_GT(glm::length(Position()), 10);
}

TEST_F(Craft, BodySpinsAtThreeTimesTheSpeedInDegrees) {
    Build(true);
    Gate({0, 0, 10000});
    GameObject& body = world->Create("Body", craft);
    body.Add<PlayerMeteoroidScript>();
    world->Advance(2.5);
    // 0.1 second at 150 degrees a second is 15 degrees. The angle is taken from the starting
    // direction, so the wait before must have added no turn.
    world->Advance(0.02 * 5); // five physics steps at speed 50: 150 deg/s
    Vec3 forward = body.GetTransform().Forward();
    // Rounding can push the dot product slightly past 1, where acos has no result, hence the
    // clamp.
    float angle = glm::degrees(std::acos(glm::clamp(glm::dot(forward, axis::Forward), -1.0f, 1.0f)));
    EXPECT_NEAR(angle, 15, 0.1f);
}

namespace {
// The craft at rest, with its trigger, sound and materials; gates are dropped onto it.
class Clearing : public testing::Test {
  protected:
    TestWorld world;
    GameObject* craft = nullptr;
    ControlScript* control = nullptr;
    // Shared with the script, so the tests can read the flash colour from it directly.
    std::shared_ptr<Material> look = std::make_shared<Material>(Shader::Lit);

    void SetUp() override {
        ResetGameWideFields();
        ScoringScript::Life = 2;
        ScoringScript::FollowerColor = colors::Yellow;
        craft = &world.Create("Player");
        craft->Add<SphereCollider>().isTrigger = true;
        control = &craft->Add<ControlScript>();
        GameObject& sound = world.Create("ClearedSound");
        control->ClearedSound = &sound.Add<AudioSource>();
        control->MaterialMeteoritePlayer = look;
        world.Frames(1);
    }

    // A gate tagged so, dropped onto the craft (wide enough to hold it whatever its speed).
    GameObject& DropGate(const std::string& tag) {
        GameObject& gate = world.Create("Gate");
        gate.SetTag(tag);
        gate.GetTransform().SetPosition(craft->GetTransform().Position());
        auto& trigger = gate.Add<BoxCollider>();
        trigger.isTrigger = true;
        trigger.SetSize({40, 40, 40});
        return gate;
    }

    // True when the clear sounded.
    bool Touch(const std::string& tag) {
        GameObject& gate = DropGate(tag);
        bool sounded = false;
        // Events last for one frame, so each frame is checked and a sound in any of them counts.
        for (int frame = 0; frame < 3; ++frame) {
            world.Frames(1);
            for (const AudioEvent& event : world.Engine().AudioEventsThisFrame())
                sounded = sounded || (event.source == "ClearedSound" && event.event == "play");
        }
        // The gate is removed and a frame run, so the next gate dropped makes a contact of its
        // own.
        world.Engine().Destroy(gate);
        world.Frames(1);
        return sounded;
    }
};
} // namespace

TEST_F(Clearing, OnlyAnArmedGateCountsAndIsMarkedCleared) {
    for (const char* tag : {"Checkpoint cleared", "Waypoint", "Obstacle"}) {
        EXPECT_FALSE(Touch(tag)) << tag;
        EXPECT_EQ(ScoringScript::ClearedWaypoints, 0) << tag;
        EXPECT_EQ(ScoringScript::Score, 0) << tag;
    }
    GameObject& gate = DropGate("Checkpoint uncleared");
    world.Frames(3);
    EXPECT_EQ(gate.Tag(), "Checkpoint cleared");
    EXPECT_EQ(ScoringScript::ClearedWaypoints, 1);
    EXPECT_EQ(ScoringScript::Score, 2);
}

TEST_F(Clearing, PopUpsComeForTheFirstThreeClearsOfEachKind) {
    for (int clear = 1; clear <= 4; ++clear) {
        EXPECT_TRUE(Touch("Checkpoint uncleared"));
        EXPECT_EQ(ScoringScript::Score, 2 * clear);
        EXPECT_EQ(ControlScript::ShowHowMuchScoreDouble, clear <= 3) << clear;
        // Longer than the one second a pop-up can last, so the flag seen after the next clear
        // comes from that clear.
        world.Advance(1.1); // past the pop-up's time
    }
    ScoringScript::Life = 1;
    EXPECT_TRUE(Touch("Checkpoint uncleared"));
    // Four clears at two lives gave 8, and a clear at one life adds 1. Each kind of pop-up has its
    // own count.
    EXPECT_EQ(ScoringScript::Score, 9);
    EXPECT_TRUE(ControlScript::ShowHowMuchScoreSingle) << "the first +1 still shows after three +2";
}

TEST_F(Clearing, WithNoLifeLeftAClearCountsAndFlashesButScoresNothing) {
    ScoringScript::Life = 0;
    ScoringScript::GameOver = true;
    EXPECT_TRUE(Touch("Checkpoint uncleared"));
    EXPECT_EQ(ScoringScript::ClearedWaypoints, 1);
    EXPECT_EQ(ScoringScript::Score, 0);
}

TEST_F(Clearing, TheCraftFlashesTheSetsColourForATenthOfASecond) {
    DropGate("Checkpoint uncleared");
    world.Frames(3);
    // Yellow is the follower colour chosen in SetUp, so the flash takes its colour from the
    // current set.
    EXPECT_EQ(look->GetColor("_Color"), colors::Yellow);
    world.Advance(0.12);
    EXPECT_EQ(look->GetColor("_Color"), colors::Grey128);
}

TEST_F(Clearing, APopUpShowsLongerTheSlowerTheCraft) {
    struct Case {
        float speed;
        double shownFor;
    };
    // The times follow 1 - speed / 100 seconds: 1.0 at rest, 0.5 at speed 50 and 0.15 at 85.
    for (Case c : {Case{0, 1.0}, Case{50, 0.5}, Case{85, 0.15}}) {
        SCOPED_TRACE(c.speed);
        ControlScript::PlayerSpeed = c.speed;
        ControlScript::ShowHowMuchScoreDouble = false;
        // Cleared so that each case counts as a first clear and the limit of three pop-ups plays
        // no part.
        control->DoubleScoreCounter = 0;
        GameObject& gate = DropGate("Checkpoint uncleared");
        world.Frames(2);
        ASSERT_TRUE(ControlScript::ShowHowMuchScoreDouble);
        // Looks 0.05 second before the time is up, and the next step of 0.1 lands just after it.
        world.Advance(c.shownFor - 0.05);
        EXPECT_TRUE(ControlScript::ShowHowMuchScoreDouble);
        world.Advance(0.1);
        EXPECT_FALSE(ControlScript::ShowHowMuchScoreDouble);
        world.Engine().Destroy(gate);
        world.Frames(1);
    }
}
