/*
 * Makes five copies of one replay and spoils each in a single respect, labelled with what was
 * done, so that a caller can try the alterations one at a time.
 */
#include "support/ReplayForgery.h"

namespace {
// The first input from the middle on that can move a frame and stay in order.
void MoveOneInputAFrameLater(Replay& replay) {
    auto& events = replay.events;
    for (size_t i = events.size() / 2; i + 1 < events.size(); ++i)
        if (events[i + 1].frame > events[i].frame + 1) {
            ++events[i].frame;
            return;
        }
}
} // namespace

std::vector<ForgedReplay> ForgeriesOf(const Replay& game) {
    std::vector<ForgedReplay> forged(5, {"", game});
    forged[0].what = "one input a frame later";
    MoveOneInputAFrameLater(forged[0].replay);
    forged[1].what = "another seed";
    ++forged[1].replay.random.seed;
    forged[2].what = "the score raised";
    forged[2].replay.result.score += 10;
    forged[3].what = "one frame's step altered";
    // The old first entry moves to index 1 and gives up one frame, so the total stays the same: 10
    // frames become 1 + 9.
    forged[3].replay.steps.insert(forged[3].replay.steps.begin(), {1.0 / 30, 1});
    --forged[3].replay.steps[1].frames;
    forged[4].what = "cut before its game over";
    forged[4].replay.steps.back().frames -= 30;
    return forged;
}
