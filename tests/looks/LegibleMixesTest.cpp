#include "looks/LegibleMixes.h"

#include <gtest/gtest.h>

// Kept from one frame to the next, the mixes answer as fresh ones do, whichever colours come.
TEST(LegibleMixes, AnswerAsFreshOnesWhenTheWantedColourOrTheBackgroundChanges) {
    struct Step {
        Color wanted, background;
    };
    const Step steps[] = {
        {colors::Blue, colors::Blue},     {colors::Blue, colors::Grey},     {colors::Red, colors::Magenta},
        {colors::Blue, colors::White},    {colors::Blue, colors::Blue},     {colors::Yellow, colors::White},
        {colors::Yellow, colors::Yellow}, {colors::Black, colors::Grey128},
    };
    LegibleMixes kept;
    for (const Step& step : steps) {
        LegibleMixes fresh;
        EXPECT_EQ(kept.Against(step.wanted, step.background), fresh.Against(step.wanted, step.background));
    }
}
