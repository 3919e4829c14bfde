// Whole runs of the binary, read back from their traces.
#include "clients/Store.h"
#include "engine/Log.h"
#include "support/Run.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Returns the first object of that name, or null when the frame has none. The pointer leads into
// the frame itself, so it is valid only as long as the frame is.
const json* Named(const json& frame, const std::string& name) {
    for (const json& object : frame["objects"])
        if (object["name"] == name)
            return &object;
    return nullptr;
}

double T(const json& frame) {
    return frame["t"].get<double>();
}
const json& State(const json& frame) {
    return frame["state"];
}
} // namespace

// Follows one short flight by game time: at rest before 2.5 s, Started from 3 s, and the right key
// held from 3.5 to 4.5 s. Times are compared with a margin of 1e-6, because sums of sixtieths of a
// second do not land exactly on the decimal values.
TEST(GameFlow, TheCraftWaitsThenFliesAndRollsAsItIsSteered) {
    TempFolder folder("steer");
    std::ofstream(folder.File("steer.txt")) << "3.5 key down right\n4.5 key up right\n";
    RunResult run = RunGame("--headless --scene 2 --seed 1 --seconds 5 --input " + folder.File("steer.txt") +
                            " --data-dir " + folder.File("data") + " --trace " + folder.File("t.jsonl"));
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    std::vector<json> frames = ReadTrace(folder.File("t.jsonl"));
    json start = (*Named(frames.front(), "Player"))["pos"];
    double rollBefore = 0, path = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        const json& frame = frames[i];
        const json& craft = *Named(frame, "Player");
        double t = T(frame);
        SCOPED_TRACE(testing::Message() << "t = " << t);
        if (t < 2.5 - 1e-6) {
            EXPECT_EQ(State(frame)["PlayerSpeed"], 0);
            EXPECT_EQ(craft["pos"], start);
        }
        EXPECT_EQ(State(frame)["Started"].get<bool>(), t >= 3.0 - 1e-6);
        // Takes in the 60 steps that end after 2.6 s and up to 3.6 s. Adding up the length of each
        // step gives the distance flown whatever the heading, so 60 steps of 50/60 units make the
        // 50 expected at the end.
        if (t > 2.6 + 1e-6 && t < 3.6 + 1e-6) {
            json before = (*Named(frames[i - 1], "Player"))["pos"];
            path += std::hypot(craft["pos"][0].get<double>() - before[0].get<double>(),
                               craft["pos"][1].get<double>() - before[1].get<double>(),
                               craft["pos"][2].get<double>() - before[2].get<double>());
        }
        // The last frame before the key takes effect, one step ahead of 3.5 s.
        if (std::abs(t - (3.5 - 1.0 / 60)) < 1e-6)
            rollBefore = craft["euler"][2].get<double>();
        if (std::abs(t - 4.5) < 1e-6) {
            // Adding 720 before the remainder keeps the difference positive when the angle wraps:
            // from 100 to 40 degrees gives 660, which leaves 300. That is one second of steering
            // at 300 degrees a second.
            double grown = std::fmod(craft["euler"][2].get<double>() - rollBefore + 720, 360);
            EXPECT_NEAR(grown, 300, 0.1);
        }
    }
    EXPECT_NEAR(path, 50, 0.01) << "a second of flight at 50 units a second";
}

// Walks through one seeded bot game and checks the rules at the frames where the state changes,
// then looks for its score in the store. It depends on seed 7 giving a game that clears ten gates,
// loses a life and ends within 180 s.
TEST(GameFlow, ASeededAutoplayedGameRunsFromItsWhiteOpeningToGameOver) {
    TempFolder folder("flow");
    RunResult run = RunGame("--headless --scene 2 --seed 7 --autoplay --seconds 180 --data-dir " +
                            folder.File("data") + " --trace " + folder.File("t.jsonl"));
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    std::vector<json> frames = ReadTrace(folder.File("t.jsonl"));

    // The course's initial layout.
    for (int i = 0; i < 10; ++i) {
        const json* gate = Named(frames.front(), "Waypoint" + std::to_string(i));
        ASSERT_NE(gate, nullptr) << i;
        EXPECT_FLOAT_EQ((*gate)["pos"][2].get<float>(), 50.0f * i);
    }
    EXPECT_EQ((*Named(frames.front(), "Waypoint0"))["pos"], json::array({0, 0, 0}));

    // The white opening, then the set's red.
    const json white = json::array({1, 1, 1, 1}), red = json::array({1, 0, 0, 1});
    // A frame at 0.2 s itself fits neither branch, so the switch may fall on either side of it.
    // The first later frame is checked for red and ends the loop, as later sets bring other
    // colours.
    for (const json& frame : frames) {
        if (T(frame) < 0.2 - 1e-6) {
            EXPECT_EQ(frame["camera"]["background"], white);
            EXPECT_EQ(frame["camera"]["cullingMask"], 0);
        } else if (T(frame) > 0.2 + 1e-3) {
            EXPECT_EQ(frame["camera"]["background"], red);
            EXPECT_EQ(frame["camera"]["cullingMask"], 1);
            break;
        }
    }

    bool tenthSeen = false, lifeLost = false;
    size_t gameOver = 0;
    // Compares neighbouring frames, hence the start at 1, which also leaves 0 free to mean that no
    // game over was found.
    for (size_t i = 1; i < frames.size() && !gameOver; ++i) {
        const json &now = State(frames[i]), &before = State(frames[i - 1]);
        int cleared = now["ClearedWaypoints"].get<int>() - before["ClearedWaypoints"].get<int>();
        ASSERT_LE(cleared, 1) << "one gate at a time";
        // The two points a gate are checked only while both lives are left.
        if (cleared == 1 && before["Life"] == 2) {
            EXPECT_EQ(now["Score"].get<int>() - before["Score"].get<int>(), 2);
        }
        if (!tenthSeen && now["ClearedWaypoints"] == 10) {
            tenthSeen = true;
            EXPECT_EQ(before["ColorSet"], 1);
            // The tenth gate is counted one frame before the new set and the higher speeds show,
            // so these are read from the following frame.
            const json& after = State(frames[i + 1]);
            EXPECT_EQ(after["ColorSet"], 2);
            EXPECT_EQ(after["PlayerSpeed"], 55);
            EXPECT_EQ(after["FollowerSpeed"], 55);
        }
        if (!lifeLost && before["Life"] == 2 && now["Life"] == 1) {
            lifeLost = true;
            EXPECT_TRUE(now["SlowDown"].get<bool>());
            // In the very frame the life goes, each uncleared gate must have its third part on and
            // exactly one of the first two.
            for (const json& object : frames[i]["objects"])
                if (object["tag"] == "Checkpoint uncleared") {
                    const json& parts = object["parts"];
                    EXPECT_TRUE(parts[2].get<bool>()) << object["name"];
                    EXPECT_NE(parts[0].get<bool>(), parts[1].get<bool>()) << object["name"];
                }
        }
        if (now["GameOver"].get<bool>() && !before["GameOver"].get<bool>())
            gameOver = i;
    }
    // The checks inside the loop run only if their moment comes; these assertions keep the test
    // from passing without them.
    ASSERT_TRUE(tenthSeen);
    ASSERT_TRUE(lifeLost);
    ASSERT_GT(gameOver, 0u) << "the seeded game ends within the run";
    EXPECT_EQ(State(frames[gameOver])["PlayerSpeed"], 0);
    // At 60 frames a second, 90 frames are 1.5 s. Checking the 89th as well pins the screen to the
    // exact frame, and at() throws if the trace ends too soon.
    const json& screen = frames.at(gameOver + 90); // 1.5 s later
    EXPECT_FALSE(State(frames[gameOver + 89])["ShowGameOverGUI"].get<bool>());
    EXPECT_TRUE(State(screen)["ShowGameOverGUI"].get<bool>());
    EXPECT_EQ(screen["camera"]["cullingMask"], 0);

    int best = State(frames[gameOver])["Score"];
    Log log;
    log.SetEcho(false);
    Store store;
    ASSERT_TRUE(store.Open(folder.File("data"), log));
    // At least, not equal, so a higher score stored later in the same run also passes.
    EXPECT_GE(store.GetInt("BestScore"), best);
    // With a score of 0 the comparison above would also hold for a store that merely reads 0.
    EXPECT_GT(best, 0);
}
