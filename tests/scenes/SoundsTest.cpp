/*
 * Checks four generated clips for a plausible length, a sample count equal to the announced one,
 * finite samples, enough average level and a peak within 1.
 */
#include "scenes/Sounds.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(Sounds, EveryGeneratedClipIsAudibleAndInRange) {
    struct Case {
        const char* name;
        std::shared_ptr<const AudioClip> clip;
        double shortest, longest;
    };
    const Case cases[] = {
        {"music", sounds::MusicLoop(), 5, 20},
        {"cleared", sounds::Cleared(), 0.1, 1},
        {"uncleared", sounds::Uncleared(), 0.1, 1},
        {"start", sounds::Start(), 0.1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(c.clip->Duration(), c.shortest);
        EXPECT_LE(c.clip->Duration(), c.longest);
        EXPECT_EQ(c.clip->Samples().size(), c.clip->SampleCount()) << "the length told before synthesis";
        double energy = 0;
        float peak = 0;
        for (float sample : c.clip->Samples()) {
            // std::max(peak, NaN) keeps peak, so the peak limit alone would miss a NaN; the
            // assertion ends the test at the first one.
            ASSERT_TRUE(std::isfinite(sample));
            energy += sample * sample;
            peak = std::max(peak, std::abs(sample));
        }
        EXPECT_GT(std::sqrt(energy / c.clip->Samples().size()), 0.02) << "loud enough to hear";
        EXPECT_LE(peak, 1.0f) << "no clipping";
    }
}
