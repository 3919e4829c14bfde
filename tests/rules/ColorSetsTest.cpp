/*
 * Follows the colours of each level from the rules into materials, camera and display, including
 * the sets that pulse or blink. A test picks a mode, lets the white opening pass, then sets the
 * number of cleared gates, and the next frame turns that into level-ups. The rules' own colours
 * can be read in that same frame, while the materials and texts take them a frame later. Timing is
 * counted in frames of a sixtieth of a second, so stepping one frame more or less changes what the
 * blink tests see.
 */
#include "rules/RulesWorld.h"

#include "screens/GUI_Game.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace colors;

namespace {
constexpr double Frame = 1.0 / 60;
constexpr int FramesPerPhase = 6; // 0.1 s

struct Look {
    Color follower, particles, trail, background, meteorites;
};

// Reads the colours the rules hold, not the materials, so it can be called straight after a
// level-up. The follower colour is static; the other four belong to the given rules object.
void ExpectLook(const ScoringScript& rules, const Look& look) {
    EXPECT_THAT(ScoringScript::FollowerColor, IsColor(look.follower));
    EXPECT_THAT(rules.FollowerParticlesColor, IsColor(look.particles));
    EXPECT_THAT(rules.TrailColor, IsColor(look.trail));
    EXPECT_THAT(rules.BackgroundColor, IsColor(look.background));
    EXPECT_THAT(rules.MeteoritesColor, IsColor(look.meteorites));
}

// A game in the mode, with everything authored, past its white opening.
void StartGame(RulesWorld& w, int mode) {
    // Build has to come first: AuthorEverything writes through the rules and camera pointers,
    // which are null until then. The first frame starts the script, so it comes after both.
    w.Build(mode);
    w.AuthorEverything();
    w.world.Frames(1);
    w.AdvanceTo(0.5);
}

// R for red, Y for yellow, ? for anything else.
char RedOrYellow(Color c) {
    // Compares exactly, so a blend between the two colours would show as a question mark rather
    // than as a phase.
    return c == Red ? 'R' : c == Yellow ? 'Y' : '?';
}
} // namespace

TEST(ColorSets, EachSetWritesItsColoursWhenItsLevelIsReached) {
    struct Case {
        int mode;
        int cleared;
        Look look;
    };
    const Case cases[] = {
        {0, 0, {White, White, Black, Red, Red}},
        {0, 10, {Black, Black, Red, White, Grey}},
        {0, 20, {Yellow, Yellow, Cyan, Black, Black}},
        {1, 20, {Yellow, Yellow, Cyan, Black, Grey}},
        {0, 30, {White, White, Black, Black, Black}},
        {0, 40, {Red, Red, White, Black, Black}}, // phase A of the blink
        {1, 40, {Red, Red, White, Black, Grey}},
        {0, 50, {Green, Magenta, Magenta, Yellow, Yellow}},
        {0, 75, {Red, Green, Green, Blue, Red}},
        {1, 100, {Magenta, White, White, Black, Green}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.cleared << " cleared");
        RulesWorld w;
        StartGame(w, c.mode);
        // At a whole second the meteorite pulse of set 8 is at its green end.
        w.AdvanceTo(1 - Frame);
        // This runs one frame itself, which is why the clock was stopped a frame short: the
        // level-up lands on 1.0 exactly. Counts such as 75 pass several thresholds in that frame,
        // and the look expected is that of the last set reached.
        w.ClearGates(c.cleared);
        ExpectLook(*w.rules, c.look);
    }
}

TEST(ColorSets, EveryFrameCopiesTheColoursIntoMaterialsCameraAndDisplay) {
    RulesWorld w;
    w.Build(7); // a mode no set knows writes nothing: the colours stay as this test sets them
    w.AuthorEverything();
    w.world.Frames(1);
    EXPECT_THAT(ScoringScript::FollowerColor, IsColor(Color{}));
    EXPECT_FALSE(w.rules->MaterialMeteoritePlayer->HasColor("_Color"));

    // Five different colours, so that a value copied to the wrong place cannot match by chance.
    const Color follower{0.1f, 0.2f, 0.3f, 1}, particles{0.2f, 0.3f, 0.4f, 1}, trail{0.3f, 0.4f, 0.5f, 1},
        background{0.4f, 0.5f, 0.6f, 1}, meteorites{0.5f, 0.6f, 0.7f, 1};
    ScoringScript::FollowerColor = follower;
    w.rules->FollowerParticlesColor = particles;
    w.rules->TrailColor = trail;
    w.rules->BackgroundColor = background;
    w.rules->MeteoritesColor = meteorites;
    w.world.Frames(1);
    // Still in the white opening: the background waits.
    EXPECT_THAT(w.camera->backgroundColor, IsColor(White));
    w.AdvanceTo(0.25);

    ScoringScript& r = *w.rules;
    for (auto* material : {&r.MaterialFollower, &r.MaterialFollowerWireframe1, &r.MaterialFollowerWireframe2,
                           &r.MaterialFollowerWireframe3})
        EXPECT_THAT((*material)->GetColor("_Color"), IsColor(follower)) << (*material)->Name();
    // The plain meteorite material takes the colour as emission, while its wireframe variants take
    // it as their base colour.
    EXPECT_THAT(r.MaterialMeteoriteSpawned->GetColor("_EmissionColor"), IsColor(meteorites));
    for (auto* material : {&r.MaterialMeteoriteSpawnedWireframe1, &r.MaterialMeteoriteSpawnedWireframe2,
                           &r.MaterialMeteoriteSpawnedWireframe3})
        EXPECT_THAT((*material)->GetColor("_Color"), IsColor(meteorites)) << (*material)->Name();
    // The renderers carry materials of their own, separate from the fields checked above even
    // where the names are alike, so both routes need checking.
    EXPECT_THAT(r.Follower->sharedMaterial->GetColor("_Color"), IsColor(follower));
    EXPECT_THAT(r.FollowerParticles->sharedMaterial->GetColor("_Color"), IsColor(particles));
    EXPECT_THAT(r.Trail->sharedMaterial->GetColor("_Color"), IsColor(trail));
    EXPECT_THAT(r.MeteoriteSpawnedPrefab->sharedMaterial->GetColor("_EmissionColor"), IsColor(meteorites));
    EXPECT_THAT(w.camera->backgroundColor, IsColor(background));
    EXPECT_THAT(GUI_Game::FontColor, IsColor(follower));
    EXPECT_THAT(ScoringScript::ArrowSpriteColor, IsColor(trail));
    // The craft's materials change only with the colour sets, never every frame.
    EXPECT_FALSE(r.MaterialMeteoritePlayer->HasColor("_Color"));
}

TEST(ColorSets, TheCraftStartsInTheRestingLookOfItsMode) {
    struct Case {
        int mode;
        // A pointer to member, because each case builds a new rules object and the field has to be
        // looked up in that one.
        std::shared_ptr<Material> ScoringScript::*material;
        Color face;
        std::optional<Color> wire;
    };
    const Case cases[] = {
        {0, &ScoringScript::MaterialMeteoritePlayer, Grey128, std::nullopt},
        {1, &ScoringScript::MaterialMeteoritePlayerWireframe1, Grey128, Black},
        {2, &ScoringScript::MaterialMeteoritePlayerWireframe2, Black, Cyan},
        {3, &ScoringScript::MaterialMeteoritePlayerWireframe3, Black, Magenta},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        RulesWorld w;
        StartGame(w, c.mode);
        ScoringScript& r = *w.rules;
        for (auto* craft : {&r.MaterialMeteoritePlayer, &r.MaterialMeteoritePlayerWireframe1,
                            &r.MaterialMeteoritePlayerWireframe2, &r.MaterialMeteoritePlayerWireframe3}) {
            SCOPED_TRACE((*craft)->Name());
            // Compares the addresses of the fields. The three materials that belong to other modes
            // must not have been given a colour.
            if (craft != &(r.*c.material)) {
                EXPECT_FALSE((*craft)->HasColor("_Color"));
                continue;
            }
            EXPECT_THAT((*craft)->GetColor("_Color"), IsColor(c.face));
            // Mode 0 expects no wire colour at all, which is different from a black one.
            EXPECT_EQ((*craft)->HasColor("_V_WIRE_Color"), c.wire.has_value());
            if (c.wire) {
                EXPECT_THAT((*craft)->GetColor("_V_WIRE_Color"), IsColor(*c.wire));
            }
        }
    }
}

TEST(ColorSets, WireframeModesTwoAndThreeLookTheSameInEverySet) {
    struct Case {
        int mode;
        Color follower;
    };
    for (const Case& c : {Case{2, Red}, Case{3, Green}}) {
        SCOPED_TRACE(c.mode);
        RulesWorld w;
        StartGame(w, c.mode);
        const Look look{c.follower, White, White, Black, Black};
        ExpectLook(*w.rules, look);
        for (int cleared : {10, 30, 40, 50, 75, 100}) {
            SCOPED_TRACE(cleared);
            // One world runs through all the counts, so the levels add up; going from 10 to 30
            // passes two thresholds at once. After the first round this frame falls just past a
            // half second, for example at 1.517, and the wait then runs to 2.5. That gives each
            // set nearly a second in which a blink or pulse could show.
            w.ClearGates(cleared);
            // Half a second in, where the pulses of sets 4 and 8 would be at their peak.
            w.AdvanceTo(std::floor(w.world.Now()) + 1.5);
            ExpectLook(*w.rules, look);
            EXPECT_THAT(w.camera->backgroundColor, IsColor(Black));
            // Build gave the camera this clear mode. Set 4 changes it in mode 0 but must not do so
            // here.
            EXPECT_EQ(w.camera->clearMode, ClearMode::DepthOnly);
        }
    }
}

TEST(ColorSets, SetsFourAndEightPulseOncePerSecond) {
    RulesWorld w;
    StartGame(w, 0);
    w.ClearGates(30);
    // The camera was built with DepthOnly, so this value can only come from the level-up to set 4.
    EXPECT_EQ(w.camera->clearMode, ClearMode::SolidColor);
    struct Phase {
        double intoSecond;
        float t; // 0 at the from colour, 1 at the to colour
    };
    // The pulse rises and falls evenly, so it is halfway at both 0.25 and 0.75. Quarters of a
    // second are 15 whole frames, so the samples need no rounding.
    const Phase phases[] = {{0, 0}, {0.25, 0.5}, {0.5, 1}, {0.75, 0.5}, {1, 0}};
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.intoSecond);
        w.AdvanceTo(2 + p.intoSecond);
        EXPECT_THAT(w.camera->backgroundColor, IsColor(Lerp(Black, White, p.t)));
    }

    w.ClearGates(100);
    w.world.Advance(1); // the blink loops left behind by sets 5 to 7 have ended
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.intoSecond);
        w.AdvanceTo(5 + p.intoSecond);
        EXPECT_THAT(w.rules->MeteoritesColor, IsColor(Lerp(Green, Cyan, p.t)));
        EXPECT_THAT(w.camera->backgroundColor, IsColor(Black));
    }
    // The materials take the pulse in the next frame.
    Color pulsed = w.rules->MeteoritesColor;
    w.world.Frames(1);
    EXPECT_THAT(w.rules->MaterialMeteoriteSpawned->GetColor("_EmissionColor"), IsColor(pulsed));
}

TEST(ColorSets, SetFiveBlinksOnATenthOfASecondClockAndGoesOnAfterGameOver) {
    RulesWorld w;
    StartGame(w, 0);
    w.ClearGates(40);
    // The level-up frame already shows the first phase, so it supplies the first letter and the
    // loop starts at 1 to make 24 in all.
    std::string follower(1, RedOrYellow(ScoringScript::FollowerColor)), text;
    for (int i = 1; i < 4 * FramesPerPhase; ++i) {
        w.world.Frames(1);
        follower += RedOrYellow(ScoringScript::FollowerColor);
    }
    EXPECT_EQ(follower, "RRRRRRYYYYYYRRRRRRYYYYYY");
    EXPECT_THAT(w.rules->FollowerParticlesColor, IsColor(Yellow));

    // Set at the end of a full yellow phase, so the next frame begins a red one and the same
    // pattern is expected again.
    ScoringScript::Life = 0;
    follower.clear();
    for (int i = 0; i < 4 * FramesPerPhase; ++i) {
        w.world.Frames(1);
        follower += RedOrYellow(ScoringScript::FollowerColor);
        text += RedOrYellow(GUI_Game::FontColor);
    }
    EXPECT_TRUE(ScoringScript::GameOver);
    EXPECT_EQ(follower, "RRRRRRYYYYYYRRRRRRYYYYYY");
    // The texts take each phase in the frame after it is written.
    EXPECT_EQ(text, "YRRRRRRYYYYYYRRRRRRYYYYY");
}

TEST(ColorSets, GameOverDuringSetsSixAndSevenEndsTheirBlinkOnTheirGameOverColours) {
    struct Case {
        int cleared;
        Color phaseB; // still written once: the loop tests only before its first phase
        Look gameOver;
    };
    // Set 6 ends on colours that differ from both its phases, while set 7 ends on the look it had
    // at its level-up.
    const Case cases[] = {
        {50, Yellow, {Magenta, Magenta, Green, Yellow, Green}},
        {75, Blue, {Red, Green, Green, Blue, Red}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cleared);
        RulesWorld w;
        StartGame(w, 0);
        w.ClearGates(c.cleared);
        double levelUp = w.world.Now();
        // Comes after the level-up frame, so the blink is already waiting out its first phase when
        // the game ends.
        ScoringScript::Life = 0;
        w.AdvanceTo(levelUp + 0.1);
        EXPECT_TRUE(ScoringScript::GameOver);
        EXPECT_THAT(ScoringScript::FollowerColor, IsColor(c.phaseB));
        w.AdvanceTo(levelUp + 0.2);
        ExpectLook(*w.rules, c.gameOver);
        // Another second would show a blink that was still running.
        w.world.Advance(1);
        ExpectLook(*w.rules, c.gameOver);
    }
}

TEST(ColorSets, SeveralLevelUpsInOneFrameEachRunTheirOwnColourChange) {
    RulesWorld w;
    StartGame(w, 0);
    w.ClearGates(100);
    double levelUp = w.world.Now();
    EXPECT_THAT(ScoringScript::FollowerColor, IsColor(Magenta));
    // The changes started for sets 5, 6 and 7 each write their second phase once, in that order.
    w.AdvanceTo(levelUp + 0.1);
    // Set 7 writes last, so its blue stands and not the yellow that sets 5 and 6 give the follower
    // in their second phases.
    EXPECT_THAT(ScoringScript::FollowerColor, IsColor(Blue));
    EXPECT_THAT(w.rules->FollowerParticlesColor, IsColor(Yellow));
    EXPECT_THAT(w.rules->TrailColor, IsColor(Green));
    EXPECT_THAT(w.rules->BackgroundColor, IsColor(Green));
    // Then they leave their loops and write set 8.
    w.AdvanceTo(levelUp + 0.2);
    EXPECT_THAT(ScoringScript::FollowerColor, IsColor(Magenta));
    EXPECT_THAT(w.rules->FollowerParticlesColor, IsColor(White));
    EXPECT_THAT(w.rules->TrailColor, IsColor(White));
    EXPECT_THAT(w.rules->BackgroundColor, IsColor(Black));
}
