/*
 * Runs the game headless as a separate process and judges it by the JSON lines it writes, one
 * object per frame. The tests cover the shape of a frame, bit-for-bit repetition under one seed,
 * the change from splash to title, the zero state at start, and a disk that fills up during the
 * run. Each test has its own temporary folder for settings and trace, so no stored value passes
 * from one test to another. The exit status is checked before the trace is relied on.
 */
#include "support/Run.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/mount.h>

using nlohmann::json;

TEST(Trace, EveryFrameCarriesEveryKey) {
    TempFolder folder("trace");
    RunResult run = RunGame("--headless --scene 2 --seed 4 --frames 30 --data-dir " + folder.File("data") +
                            " --trace " + folder.File("trace.jsonl"));
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    std::vector<json> frames = ReadTrace(folder.File("trace.jsonl"));
    ASSERT_EQ(frames.size(), 30u);
    for (const json& frame : frames)
        for (const char* key : {"frame", "t", "scene", "state", "objects", "camera", "gui", "audio", "log"})
            EXPECT_TRUE(frame.contains(key)) << key;
    const json& state = frames.back()["state"];
    for (const char* field :
         {"Score", "Life", "PlayerSpeed", "FollowerSpeed", "ClearedWaypoints", "GameOver", "ShowGameOverGUI",
          "Started", "SlowDown", "InvertedControls", "SteeringLeft", "ColorSet"})
        EXPECT_TRUE(state.contains(field)) << field;
    EXPECT_EQ(frames[10]["frame"], 10);
    // Time starts at 0, so the last of 30 frames, number 29, stands at 29/60 s, about 0.483, and
    // not at half a second.
    EXPECT_NEAR(frames[30 - 1]["t"].get<double>(), 29 / 60.0, 1e-9);
    bool craftListed = false;
    // One object with the tag "Player" and a three-part position is enough.
    for (const json& object : frames.back()["objects"])
        craftListed = craftListed || (object["tag"] == "Player" && object["pos"].size() == 3);
    EXPECT_TRUE(craftListed);
    EXPECT_TRUE(frames.back()["camera"].contains("background"));
    EXPECT_TRUE(frames.back()["camera"].contains("cullingMask"));
    EXPECT_EQ(state["ColorSet"], 1);
    EXPECT_EQ(state["Life"], 2);
    // Gates are recognised by the start of their name, so numbered or suffixed names count as
    // well.
    int gates = 0;
    for (const json& object : frames.back()["objects"])
        if (object["name"].get<std::string>().starts_with("Waypoint")) {
            ++gates;
            EXPECT_EQ(object["parts"].size(), 3u);
        }
    EXPECT_EQ(gates, 10);
}

TEST(Trace, ASeededHeadlessRunRepeatsToTheBit) {
    TempFolder folder("repeat");
    for (const char* name : {"a.jsonl", "b.jsonl"}) {
        // The first run may leave stored values behind; without a fresh data folder the second
        // would not start from the same state. The traces lie outside it and survive.
        std::filesystem::remove_all(folder.File("data"));
        RunResult run = RunGame("--headless --scene 2 --autoplay --seed 11 --seconds 12 --data-dir " +
                                folder.File("data") + " --trace " + folder.File(name));
        ASSERT_EQ(run.exitStatus, 0) << run.output;
    }
    std::string first = ReadFile(folder.File("a.jsonl"));
    // Guards the comparison below, which two empty files would also pass.
    EXPECT_GT(first.size(), 1000u);
    EXPECT_EQ(first, ReadFile(folder.File("b.jsonl")));
}

TEST(Trace, TheSplashGivesWayToTheTitleAfterSixSeconds) {
    TempFolder folder("splash");
    // A first start shows the notice, which holds the splash until a key: seen once, it stays away.
    std::ofstream(folder.File("seen.txt")) << "0.1 key down escape\n";
    // At 60 frames a second the key at 0.1 s falls on frame 6, inside the 10 frames of this run.
    // Both runs share the data folder, which is how the second knows the notice was seen.
    ASSERT_EQ(RunGame("--headless --frames 10 --input " + folder.File("seen.txt") + " --data-dir " +
                      folder.File("data"))
                  .exitStatus,
              0);
    // 6.5 s is about 390 frames, enough to go past the expected change at 361.
    RunResult run = RunGame("--headless --seconds 6.5 --data-dir " + folder.File("data") + " --trace " +
                            folder.File("trace.jsonl"));
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    std::vector<json> frames = ReadTrace(folder.File("trace.jsonl"));
    // Stays -1 if the title never comes, which fails the check below.
    int firstTitleFrame = -1;
    for (const json& frame : frames)
        if (frame["scene"] == 1 && firstTitleFrame < 0)
            firstTitleFrame = frame["frame"];
    // The wait ends in the frame at 6 s (frame 360); the load happens at the start of the next.
    EXPECT_EQ(firstTitleFrame, 361);
    EXPECT_EQ(frames.front()["scene"], 0);
}

TEST(Trace, EveryGameWideFieldIsZeroAtProcessStart) {
    TempFolder folder("zero");
    RunResult run = RunGame("--headless --frames 1 --data-dir " + folder.File("data") + " --trace " +
                            folder.File("trace.jsonl"));
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    json state = ReadTrace(folder.File("trace.jsonl")).front()["state"];
    // An empty state would pass the loop without a single check, so a minimum number of fields is
    // required first.
    EXPECT_GE(state.size(), 26u);
    for (auto& [name, value] : state.items()) {
        // Vectors and colours arrive as arrays and are checked component by component.
        if (value.is_array())
            for (const json& component : value)
                EXPECT_EQ(component.get<double>(), 0) << name;
        else if (value.is_boolean())
            EXPECT_FALSE(value.get<bool>()) << name;
        else
            EXPECT_EQ(value.get<double>(), 0) << name;
    }
}

TEST(Trace, AFullDiskEndsTheRunWithOneLineAndKeepsEveryLineWrittenWhole) {
    TempFolder folder("tracefull");
    std::filesystem::path disk = folder.Path() / "disk";
    std::filesystem::create_directories(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=200k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    std::string trace = (disk / "trace.jsonl").string();
    // Only the trace goes to the small disk; the data folder stays outside, so the trace is what
    // runs out of room. The 60 seconds are an upper limit that the run should not reach.
    RunResult run = RunGame("--headless --scene 2 --seed 4 --seconds 60 --data-dir " + folder.File("data") +
                            " --trace " + trace);
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_NE(run.output.find("kelpira: cannot write the trace file " + trace + ": No space left on device"),
              std::string::npos)
        << run.output;
    std::string text = ReadFile(trace);
    ASSERT_FALSE(text.empty());
    // A final newline shows that no half-written line was left behind.
    EXPECT_EQ(text.back(), '\n');
    EXPECT_GT(ReadTrace(trace).size(), 5u); // and each line parses
    // Comes last because the trace read above lies on this disk.
    umount(disk.c_str());
}
