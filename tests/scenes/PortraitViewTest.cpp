// The game camera on phone screens: over a seeded game, how much of the next three armed gates'
// frames the view holds, measured through the camera's own projection at each screen's aspect.
#include "support/GamePlay.h"

#include "engine/Rendering.h"
#include "engine/World.h"
#include "rules/ScoringScript.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

namespace {
struct Screen {
    const char* name;
    float aspect;
};
constexpr Screen Portrait{"390x844", 390.0f / 844}, WideLandscape{"844x390", 844.0f / 390},
    Landscape{"1280x720", 1280.0f / 720};

// The frame vertices in view, over all frames, for one screen.
struct Share {
    long inside = 0, all = 0;
    double Value() const { return all ? static_cast<double>(inside) / static_cast<double>(all) : 0; }
};

// The armed gates ahead of the craft, nearest first, at most three.
std::vector<GameObject*> NextArmedGates(World& world) {
    GameObject* craft = world.Find("Player");
    std::vector<GameObject*> gates;
    for (int index = 0; index < 10; ++index) {
        GameObject* gate = world.Find("Waypoint" + std::to_string(index));
        if (gate && gate->Tag() == "Checkpoint uncleared" &&
            gate->GetTransform().Position().z > craft->GetTransform().Position().z)
            gates.push_back(gate);
    }
    std::sort(gates.begin(), gates.end(), [](GameObject* a, GameObject* b) {
        return a->GetTransform().Position().z < b->GetTransform().Position().z;
    });
    gates.resize(std::min<size_t>(gates.size(), 3));
    return gates;
}

void Count(const Camera& camera, float aspect, const std::vector<GameObject*>& gates, Share& share) {
    for (GameObject* gate : gates) {
        const Transform& placement = gate->GetTransform();
        for (Vec3 vertex : gate->Get<MeshRenderer>()->mesh->vertices) {
            std::optional<Vec3> at = camera.ViewportPoint(placement.TransformPoint(vertex), aspect);
            share.inside += at && at->x >= 0 && at->x <= 1 && at->y >= 0 && at->y <= 1;
            ++share.all;
        }
    }
}

// Each screen's share over one seeded game, with the game's camera as authored and with its
// vertical field held fixed as it once was.
struct Measured {
    Share kept[3], fixed[3];
};

Measured MeasureOneGame(uint64_t seed) {
    const Screen screens[] = {Portrait, WideLandscape, Landscape};
    Measured measured;
    GamePlan plan{.seed = seed};
    plan.beforeEachFrame = [&](World& world) {
        GameObject* eye = world.Find("Main Camera");
        if (!eye || ScoringScript::GameOver)
            return;
        auto& camera = *eye->Get<Camera>();
        std::vector<GameObject*> gates = NextArmedGates(world);
        float keep = camera.keepWidthOfAspect;
        for (int i = 0; i < 3; ++i) {
            Count(camera, screens[i].aspect, gates, measured.kept[i]);
            camera.keepWidthOfAspect = 0;
            Count(camera, screens[i].aspect, gates, measured.fixed[i]);
            camera.keepWidthOfAspect = keep;
        }
    };
    PlayedGame game = PlayGame(plan);
    EXPECT_TRUE(game.ended) << "the seeded game did not end";
    EXPECT_GT(game.cleared, 10) << "too short a game to measure";
    return measured;
}

// How far a share falls short of the reference, as a fraction of it (0 when it is not short).
double Shortfall(double value, double reference) {
    return std::max(0.0, (reference - value) / reference);
}
} // namespace

TEST(PortraitView, UprightPhonesSeeTheNextGatesAsLandscapeDoes) {
    for (uint64_t seed : {3u, 11u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Measured m = MeasureOneGame(seed);
        double portrait = m.kept[0].Value(), wide = m.kept[1].Value(), landscape = m.kept[2].Value();
        ASSERT_GT(m.kept[2].all, 1000);
        std::printf("seed %d: share in view %.3f portrait, %.3f 844x390, %.3f 1280x720; fixed field %.3f "
                    "portrait\n",
                    static_cast<int>(seed), portrait, wide, landscape, m.fixed[0].Value());
        EXPECT_GT(landscape, 0.8) << "landscape sees the course";
        // A phone held sideways is wider than 16:9: it keeps the vertical field and sees more across.
        EXPECT_GT(wide, 0.8) << "844x390 sees the course";
        EXPECT_GE(wide, landscape) << "844x390 against 1280x720";
        // Portrait's taller view may hold more of the course than landscape; it must not hold less.
        EXPECT_LE(Shortfall(portrait, landscape), 0.05)
            << "portrait " << portrait << " against landscape " << landscape;
        EXPECT_LE(Shortfall(portrait, wide), 0.05) << "portrait " << portrait << " against " << wide;
        // Wide screens keep the field they always had.
        EXPECT_EQ(m.kept[1].inside, m.fixed[1].inside);
        EXPECT_EQ(m.kept[2].inside, m.fixed[2].inside);
        // The same measure on the old fixed vertical field: portrait loses the course's sides.
        double fixedPortrait = m.fixed[0].Value();
        EXPECT_GT(Shortfall(fixedPortrait, landscape), 0.05)
            << "the measure tells a fixed field from a kept width (" << fixedPortrait << ")";
    }
}

TEST(PortraitView, TheViewGrowsInHeightAndPutsWhatItLooksAtLower) {
    Camera camera;
    camera.fieldOfView = 65;
    camera.keepWidthOfAspect = 16.0f / 9;
    camera.addedHeightAbove = 0.75f;
    ViewWindow wide = camera.Window(16.0f / 9), upright = camera.Window(390.0f / 844);
    EXPECT_NEAR(upright.right, wide.right, 1e-5);
    EXPECT_NEAR(upright.left, wide.left, 1e-5);
    EXPECT_GT(upright.top - upright.bottom, 3.5f * (wide.top - wide.bottom));
    // The centre line sits below the screen's middle: more of the view above it than below.
    EXPECT_NEAR(upright.top / (upright.top - upright.bottom), 0.685, 0.01);
    EXPECT_FLOAT_EQ(camera.VerticalFieldOfView(2.5f), 65);
    EXPECT_FLOAT_EQ(wide.top, -wide.bottom);
}
