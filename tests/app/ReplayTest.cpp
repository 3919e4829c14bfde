/*
 * Encodes a hand-built replay and decodes it again, then feeds Decode bytes it must refuse.
 * ASmallReplay is the shared starting point: the round trip compares it field by field through
 * ExpectSame, the damage test alters its encoded bytes, and the contents test alters its fields
 * before encoding. A refusal is an empty result with the reason in the error string.
 */
#include "app/Replay.h"

#include <gtest/gtest.h>

namespace {
Replay ASmallReplay() {
    Replay replay;
    replay.build = "native-1";
    replay.random = {42, 1234};
    replay.clock = {12.5, 12.48, 14.25, 0.0004, 750, false, true};
    replay.input = {{KeyCode::Right}, {{0, {320.5f, 200}, TouchPhase::Moved}}, {0}};
    replay.screen = {390, 844};
    replay.keyboardControl = false;
    replay.settings = {{"InvertedControls", 1}, {"BestScore", 208}};
    replay.daily = "2024-02-29";
    // The runs add up to 120 + 1 + 30 = 151 frames, numbered 0 to 150, so the last event, at frame
    // 150, falls in the last frame there is. The tests that count frames or move an event rely on
    // these numbers.
    replay.steps = {{1.0 / 60, 120}, {0.015, 1}, {1.0 / 60, 30}};
    replay.events = {{0, {InputEvent::Kind::KeyUp, KeyCode::Right}},
                     {3, {InputEvent::Kind::TouchDown, KeyCode::None, 1, {10.25f, 700}}},
                     {3, {InputEvent::Kind::TouchMove, KeyCode::None, 1, {-4, 0.5f}}},
                     {90, {InputEvent::Kind::TouchUp, KeyCode::None, 1}},
                     {140, {InputEvent::Kind::FocusLost}},
                     {150, {InputEvent::Kind::KeyDown, KeyCode::PadStart}}};
    replay.result = {61, 31, 42.7, 0x0123456789abcdefull};
    return replay;
}

// Doubles are compared for exact equality, so a value rounded on the way, such as 1.0 / 60 kept to
// a few digits, fails. Both replays need at least one touch, since element 0 is read once the
// sizes agree.
void ExpectSame(const Replay& a, const Replay& b) {
    EXPECT_EQ(a.build, b.build);
    EXPECT_EQ(a.random.seed, b.random.seed);
    EXPECT_EQ(a.random.draws, b.random.draws);
    EXPECT_EQ(a.clock.frameTime, b.clock.frameTime);
    EXPECT_EQ(a.clock.physicsTime, b.clock.physicsTime);
    EXPECT_EQ(a.clock.runTime, b.clock.runTime);
    EXPECT_EQ(a.clock.tickCarry, b.clock.tickCarry);
    EXPECT_EQ(a.clock.frame, b.clock.frame);
    EXPECT_EQ(a.clock.firstFrame, b.clock.firstFrame);
    EXPECT_EQ(a.clock.paused, b.clock.paused);
    EXPECT_EQ(a.input.held, b.input.held);
    ASSERT_EQ(a.input.touches.size(), b.input.touches.size());
    EXPECT_EQ(a.input.touches[0].position.x, b.input.touches[0].position.x);
    EXPECT_EQ(a.input.touches[0].phase, b.input.touches[0].phase);
    EXPECT_EQ(a.input.lifted, b.input.lifted);
    EXPECT_EQ(a.screen.width, b.screen.width);
    EXPECT_EQ(a.screen.height, b.screen.height);
    EXPECT_EQ(a.keyboardControl, b.keyboardControl);
    EXPECT_EQ(a.settings, b.settings);
    EXPECT_EQ(a.daily, b.daily);
    EXPECT_EQ(a.steps, b.steps);
    EXPECT_EQ(a.events, b.events);
    EXPECT_EQ(a.result, b.result);
}
} // namespace

TEST(Replay, ReadsBackWhatItWroteToTheBit) {
    Replay replay = ASmallReplay();
    std::string error;
    auto read = Replay::Decode(replay.Encode(), error);
    ASSERT_TRUE(read) << error;
    ExpectSame(replay, *read);
    EXPECT_EQ(read->Frames(), 151u);
    EXPECT_EQ(read->Setting("BestScore"), 208);
    EXPECT_FALSE(read->Setting("SelectedMode"));
}

// Only the last run can grow: 0.02 coming back after 0.015 opens a third run, because adding it to
// the first would lose the order of the frames.
TEST(Replay, StepsOfOneValueInARowAreOneRun) {
    Replay replay;
    for (double step : {0.02, 0.02, 0.015, 0.015, 0.015, 0.02})
        replay.AddStep(step);
    EXPECT_EQ(replay.steps, (std::vector<StepRun>{{0.02, 2}, {0.015, 3}, {0.02, 1}}));
}

TEST(Replay, ADamagedCutOrForeignFileIsRefusedWhole) {
    const std::string bytes = ASmallReplay().Encode();
    std::string error;
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(Replay::Decode(bytes.substr(0, length), error)) << "cut to " << length << " bytes";
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
        EXPECT_FALSE(Replay::Decode(damaged, error)) << "a bit flipped at byte " << at;
    }
    struct Case {
        std::string bytes;
        std::string says;
    };
    std::string newer = bytes;
    // Byte 4 carries the format number. Nothing else is changed, and the refusal must name the
    // format rather than call the file damaged.
    newer[4] = 3;
    const Case cases[] = {
        {"", "not a replay"},
        {"0.5 key down left\n1.0 key up left\n", "not a replay"},
        {newer, "a replay of format 3, this game reads formats 1 to 2"},
        {bytes.substr(0, bytes.size() - 1), "damaged or cut"},
        {bytes + "x", "damaged or cut"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Replay::Decode(c.bytes, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(Replay, AWellSummedFileWithImpossibleContentsIsRefused) {
    // The checksum guards against damage, not against a forger: what it covers is checked too.
    struct Case {
        const char* what;
        // Applied before encoding, so the bytes are whole and only the contents are wrong. Each
        // case spoils one thing: "no frames" drops the events as well, which would otherwise lie
        // past the end and be a second reason to refuse.
        void (*spoil)(Replay&);
    };
    const Case cases[] = {
        {"an event after the last frame", [](Replay& r) { r.events.back().frame = 151; }},
        {"a key outside the game's keys",
         [](Replay& r) { r.events[0].event.key = static_cast<KeyCode>(30); }},
        {"no frames", [](Replay& r) { r.steps.clear(), r.events.clear(); }},
        {"a step of minus a second", [](Replay& r) { r.steps[1].step = -1; }},
        {"an empty screen", [](Replay& r) { r.screen.width = 0; }},
        {"more frames than a day holds", [](Replay& r) { r.steps[0].frames = Replay::MaxFrames; }},
        {"a daily course of a day no calendar has", [](Replay& r) { r.daily = "2023-02-29"; }},
    };
    for (const Case& c : cases) {
        Replay replay = ASmallReplay();
        c.spoil(replay);
        std::string error;
        EXPECT_FALSE(Replay::Decode(replay.Encode(), error)) << c.what;
        // The exact text tells this refusal from "damaged or cut", so a case cannot pass because
        // its bytes were rejected earlier.
        EXPECT_EQ(error, "a malformed replay") << c.what;
    }
}
