// The real game scene in every visual mode and colour set: in every frame, through every blink and
// pulse phase, the gates' bars and frames and the scenery rocks' wires stand out against the
// background the camera clears to.
#include "support/TestWorld.h"

#include "looks/SetColorTint.h"
#include "platform/Store.h"
#include "rules/ScoringScript.h"
#include "rules/StoredSettings.h"
#include "scenes/Scenes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace {
// The gates use emissive materials: what shows is the main colour plus the emission.
Color Shown(const Material& material) {
    Color base = material.GetColor("_Color"), glow = material.GetColor("_EmissionColor");
    return {std::min(base.r + glow.r, 1.0f), std::min(base.g + glow.g, 1.0f), std::min(base.b + glow.b, 1.0f),
            1};
}

// Cleared gates that put the game into each colour set.
constexpr int SetStarts[] = {0, 10, 20, 30, 40, 50, 75, 100};

struct Worst {
    float bars = 100, frames = 100, wires = 100;
};

Worst WorstContrastOver(int mode, int set) {
    ResetGameWideFields();
    TestWorld world;
    world.GetStore().SetInt(stored::SelectedMode, mode);
    AddScenes(world.Engine(), {});
    world.Engine().LoadScene(scene::Game);
    world.Advance(0.25); // past the white opening, which draws nothing over the background
    World& engine = world.Engine();
    Camera& camera = *engine.FindWithTag("MainCamera")->Get<Camera>();
    Material& frame = *engine.Find("Waypoint0")->Get<Renderer>()->sharedMaterial;
    Material& bars = *engine.Find("Waypoint0")->Child(0).Child(0).Get<Renderer>()->sharedMaterial;
    ScoringScript::ClearedWaypoints = SetStarts[set - 1];
    Worst worst;
    // From the level-up on, through five blink cycles and more than one pulse.
    for (double end = world.Now() + 1.1; world.Now() < end;) {
        world.Frames(1);
        EXPECT_NE(camera.cullingMask, 0u);
        Color background = camera.backgroundColor;
        worst.bars = std::min(worst.bars, ContrastRatio(Shown(bars), background));
        worst.frames = std::min(worst.frames, ContrastRatio(Shown(frame), background));
        if (mode == 0)
            continue;
        const Material& rocks = *engine.Find("Meteoroid")->Get<Renderer>()->sharedMaterial;
        worst.wires = std::min(worst.wires, ContrastRatio(rocks.GetColor("_V_WIRE_Color"), background));
    }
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
