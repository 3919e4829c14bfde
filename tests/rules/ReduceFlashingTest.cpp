// Reduced flashing: no part of the screen the colour sets drive swings more than three times a second.
#include "rules/RulesWorld.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {
float Luminance(Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// Flashes in the busiest second: a flash is a pair of opposing swings of at least a tenth of the
// luminance range, however fast or slow each swing is.
double MostFlashesInASecond(const std::vector<float>& luminance, int framesPerSecond) {
    constexpr float Swing = 0.1f;
    std::vector<int> swingFrames;
    float extreme = luminance.front();
    int direction = 0;
    for (size_t i = 1; i < luminance.size(); ++i) {
        float change = luminance[i] - extreme;
        int now = change >= Swing ? 1 : change <= -Swing ? -1 : 0;
        if (now != 0 && now != direction) {
            swingFrames.push_back(static_cast<int>(i));
            direction = now;
        }
        if (now != 0 || (direction > 0 ? luminance[i] > extreme : luminance[i] < extreme))
            extreme = luminance[i];
    }
    size_t most = 0;
    for (size_t first = 0; first < swingFrames.size(); ++first) {
        size_t last = first;
        while (last < swingFrames.size() && swingFrames[last] < swingFrames[first] + framesPerSecond)
            ++last;
        most = std::max(most, last - first);
    }
    return static_cast<double>(most) / 2;
}

// The background the camera clears to, frame by frame, over seconds of a set.
std::vector<float> Background(RulesWorld& w, int cleared, double seconds) {
    ScoringScript::Life = 2;
    w.ClearGates(cleared);
    std::vector<float> shown;
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
        w.world.Frames(1);
        shown.push_back(Luminance(w.camera->backgroundColor));
    }
    return shown;
}

struct Case {
    const char* set;
    int cleared;
};
constexpr Case Sets[] = {{"set 4", 30}, {"set 6", 50}};
} // namespace

TEST(ReduceFlashing, KeepsSetsFourAndSixAtThreeFlashesASecondAtMost) {
    for (const Case& c : Sets) {
        SCOPED_TRACE(c.set);
        RulesWorld w;
        w.world.GetStore().SetInt(stored::ReduceFlashing, 1);
        w.Build(0);
        w.world.Frames(1);
        w.world.Advance(0.5);
        std::vector<float> background = Background(w, c.cleared, 4);
        EXPECT_LE(MostFlashesInASecond(background, 60), 3);
        // It still changes: slower, not still.
        auto [low, high] = std::minmax_element(background.begin(), background.end());
        EXPECT_GT(*high - *low, 0.2f);
    }
}

TEST(ReduceFlashing, OffKeepsTheOriginalTimings) {
    RulesWorld w;
    w.Build(0);
    w.world.Frames(1);
    w.world.Advance(0.5);
    // Set 6 swaps its background every 0.1 s: five flashes a second.
    EXPECT_EQ(MostFlashesInASecond(Background(w, 50, 2), 60), 5);
}
