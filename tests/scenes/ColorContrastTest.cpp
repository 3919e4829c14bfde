// The real game scene in every visual mode and colour set: in every frame, through every blink and
// pulse phase, the gates' bars and frames and the scenery rocks' wires stand out against the
// background the camera clears to.
#include "support/TestWorld.h"

#include "clients/Store.h"
#include "looks/SetColorTint.h"
#include "rules/ScoringScript.h"
#include "scenes/Scenes.h"
#include "screens/LifeCounter.h"
#include "vocabulary/StoredKeys.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>

namespace {
// The gates use emissive materials: what shows is the main colour plus the emission.
Color Shown(const Material& material) {
    Color base = material.GetColor("_Color"), glow = material.GetColor("_EmissionColor");
    return {std::min(base.r + glow.r, 1.0f), std::min(base.g + glow.g, 1.0f), std::min(base.b + glow.b, 1.0f),
            1};
}

GameObject& PartOf(GameObject& gate) {
    return gate.Child(0).Child(0);
}

Renderer* RimRenderer(GameObject& shape) {
    for (Transform* child : shape.GetTransform().Children())
        if (child->Owner().Name() == "Rim")
            return child->Owner().Get<Renderer>();
    ADD_FAILURE() << "no rim on " << shape.Name();
    return shape.Get<Renderer>();
}

Material* RimOf(GameObject& shape) {
    return RimRenderer(shape)->sharedMaterial.get();
}

// How a shape stands out: by its own colour, or where its rim is drawn by the better of the two.
float StandingOut(Color fill, const Material& rim, Color background) {
    Color rimColor = rim.GetColor(property::Color);
    float own = ContrastRatio(fill, background);
    return rimColor.a > 0 ? std::max(own, ContrastRatio(rimColor, background)) : own;
}

// Cleared gates that put the game into each colour set.
constexpr int SetStarts[] = {0, 10, 20, 30, 40, 50, 75, 100};

// The game scene in the mode, put into the set, stepped frame by frame from the level-up on,
// through five blink cycles and more than one pulse; each frame is handed to the check.
template <class Check> void ForEachFrameOf(int mode, int set, Check&& check) {
    ResetGameWideFields();
    TestWorld world;
    world.GetStore().SetInt(stored::SelectedMode, mode);
    AddScenes(world.Engine(), {});
    world.Engine().LoadScene(scene::Game);
    world.Advance(0.25); // past the white opening, which draws nothing over the background
    ScoringScript::ClearedWaypoints = SetStarts[set - 1];
    for (double end = world.Now() + 1.1; world.Now() < end;) {
        world.Frames(1);
        check(world.Engine());
    }
}

struct Worst {
    float bars = 100, frames = 100, wires = 100;
};

Worst WorstContrastOver(int mode, int set) {
    Worst worst;
    ForEachFrameOf(mode, set, [&](World& engine) {
        Camera& camera = *engine.FindWithTag("MainCamera")->Get<Camera>();
        GameObject& gate = *engine.Find("Waypoint0");
        Material& frame = *gate.Get<Renderer>()->sharedMaterial;
        Material& bars = *PartOf(gate).Get<Renderer>()->sharedMaterial;
        EXPECT_NE(camera.cullingMask, 0u);
        Color background = camera.backgroundColor;
        worst.bars = std::min(worst.bars, StandingOut(Shown(bars), *RimOf(PartOf(gate)), background));
        worst.frames = std::min(worst.frames, StandingOut(Shown(frame), *RimOf(gate), background));
        if (mode == 0)
            return;
        const Material& rocks = *engine.Find("Meteoroid")->Get<Renderer>()->sharedMaterial;
        worst.wires = std::min(worst.wires, ContrastRatio(rocks.GetColor("_V_WIRE_Color"), background));
    });
    return worst;
}
} // namespace

TEST(ColorContrast, BarsFramesAndRockWiresStandOutInEverySetPhaseAndMode) {
    std::ostringstream figures;
    for (int mode = 0; mode < 4; ++mode)
        for (int set = 1; set <= 8; ++set) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", set " << set);
            Worst worst = WorstContrastOver(mode, set);
            EXPECT_GE(worst.bars, SetColorTint::MinContrast);
            EXPECT_GE(worst.frames, SetColorTint::MinContrast);
            if (mode != 0) {
                EXPECT_GE(worst.wires, SetColorTint::MinContrast);
            }
            figures << "mode " << mode << " set " << set << ": bars " << worst.bars << ", frames "
                    << worst.frames << (mode ? ", wires " + std::to_string(worst.wires) : "") << "; ";
        }
    RecordProperty("worst", figures.str());
}

// Set 4 pulses the background from black to white and back; no colour that followed it could
// stand out at every phase. The bars and frames keep their colour and carry a rim of the opposite
// luminance: at every phase the fill or the rim stands out from the background, and the rim always
// from the fill. The table gives the figures by the background's grey through the pulse.
TEST(ColorContrast, InSetFourTheBarsAndFramesKeepOneColourAndARimThatStandsOutThroughThePulse) {
    std::ostringstream table;
    table << "mode grey | bars on background, rim on background, rim on bars | frames ...\n";
    for (int mode : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        std::optional<Color> firstBars, firstFrames;
        float lastGrey = -1;
        int frames = 0;
        ForEachFrameOf(mode, 4, [&](World& engine) {
            Color background = engine.FindWithTag("MainCamera")->Get<Camera>()->backgroundColor;
            GameObject& gate = *engine.Find("Waypoint0");
            Color bars = Shown(*PartOf(gate).Get<Renderer>()->sharedMaterial);
            Color frame = Shown(*gate.Get<Renderer>()->sharedMaterial);
            Color barRim = RimOf(PartOf(gate))->GetColor(property::Color),
                  frameRim = RimOf(gate)->GetColor(property::Color);
            EXPECT_EQ(RimRenderer(gate)->IsEnabled(), gate.Get<Renderer>()->IsEnabled())
                << "drawn with its frame";
            firstBars = firstBars.value_or(bars);
            firstFrames = firstFrames.value_or(frame);
            EXPECT_EQ(bars, *firstBars) << "the bars keep one colour";
            EXPECT_EQ(frame, *firstFrames) << "the frames keep one colour";
            for (auto [fill, rim] : {std::pair{bars, barRim}, std::pair{frame, frameRim}}) {
                EXPECT_EQ(rim.a, 1) << "the rim is drawn";
                EXPECT_GE(ContrastRatio(rim, fill), SetColorTint::MinContrast);
                EXPECT_GE(std::max(ContrastRatio(fill, background), ContrastRatio(rim, background)),
                          SetColorTint::MinContrast)
                    << "grey " << background.r;
            }
            ++frames;
            // A row every tenth of the grey's way.
            if (std::abs(background.r - lastGrey) < 0.1f)
                return;
            lastGrey = background.r;
            table << mode << " " << background.r << " | " << ContrastRatio(bars, background) << ", "
                  << ContrastRatio(barRim, background) << ", " << ContrastRatio(barRim, bars) << " | "
                  << ContrastRatio(frame, background) << ", " << ContrastRatio(frameRim, background) << ", "
                  << ContrastRatio(frameRim, frame) << "\n";
        });
        EXPECT_GT(frames, 60);
    }
    RecordProperty("pulse", table.str());
}

TEST(ColorContrast, OutsideTheSetFourPulseNoRimIsDrawn) {
    for (auto [mode, set] : {std::pair{0, 3}, std::pair{2, 4}, std::pair{1, 5}}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << ", set " << set);
        ForEachFrameOf(mode, set, [&](World& engine) {
            GameObject& gate = *engine.Find("Waypoint0");
            EXPECT_EQ(RimOf(gate)->GetColor(property::Color).a, 0);
            EXPECT_FALSE(RimRenderer(gate)->IsEnabled());
        });
    }
}

// The in-game display's texts take the follower's colour, which can be the colour of the bars and
// of the background behind them: each text and life dot is ringed in black or white, and reads
// against that ring whatever the scene shows. The table gives, per mode and set, the worst contrast
// of the texts against the background alone (what they had without the ring) and against the ring.
TEST(ColorContrast, TheDisplaysTextsAndLifeDotsReadAgainstTheirOutlineInEverySetPhaseAndMode) {
    std::ostringstream table;
    table << "mode set | text on background | text on outline | dot on ring\n";
    for (int mode = 0; mode < 4; ++mode)
        for (int set = 1; set <= 8; ++set) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", set " << set);
            ScoringScript::Score = 43;
            float onBackground = 100, onOutline = 100, dotOnRing = 100;
            int texts = 0, dots = 0;
            ForEachFrameOf(mode, set, [&](World& engine) {
                ScoringScript::Score = 43;
                Color background = engine.FindWithTag("MainCamera")->Get<Camera>()->backgroundColor;
                const auto& icon = engine.Find("Display")->Get<LifeCounter>()->SphereIcon;
                const std::vector<GuiCall>& calls = engine.GetGui().Calls();
                for (size_t i = 0; i < calls.size(); ++i) {
                    const GuiCall& call = calls[i];
                    if (call.op == GuiCall::Op::Label && !call.text.empty()) {
                        EXPECT_TRUE(call.outlined) << call.text;
                        Color shown = call.ShownTextColor();
                        onBackground = std::min(onBackground, ContrastRatio(shown, background));
                        onOutline = std::min(onOutline, ContrastRatio(shown, LegibleOutline(shown)));
                        ++texts;
                    }
                    if (call.op == GuiCall::Op::Texture && call.texture == icon) {
                        // A ring, larger on every side, and right after it its dot.
                        ASSERT_LT(i + 1, calls.size());
                        const GuiCall& dot = calls[++i];
                        ASSERT_EQ(dot.texture, icon);
                        EXPECT_LT(call.rect.x, dot.rect.x);
                        EXPECT_GT(call.rect.x + call.rect.width, dot.rect.x + dot.rect.width);
                        dotOnRing = std::min(dotOnRing, ContrastRatio(dot.tint, call.tint));
                        ++dots;
                    }
                }
            });
            EXPECT_GT(texts, 0);
            EXPECT_GT(dots, 0);
            EXPECT_GE(onOutline, 4.5f);
            EXPECT_GE(dotOnRing, 4.5f);
            table << mode << " " << set << " | " << onBackground << " | " << onOutline << " | " << dotOnRing
                  << "\n";
        }
    RecordProperty("hud", table.str());
}
