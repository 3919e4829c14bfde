// The desktop's controls through scripted input: pausing and resuming, Escape on every screen,
// keys and the mouse steering in one game, the gamepad, settings kept across runs, the hint.
#include "support/Run.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

using nlohmann::json;

namespace {
constexpr double Frame = 1.0 / 60;

struct Played {
    RunResult run;
    std::vector<json> frames;
};

// A headless run with the script as input, in its own data folder.
Played Play(const TempFolder& folder, const std::string& script, const std::string& arguments,
            const std::string& trace = "t.jsonl") {
    std::ofstream(folder.File("input.txt")) << script;
    Played played;
    played.run = RunGame("--headless " + arguments + " --input " + folder.File("input.txt") + " --data-dir " +
                         folder.File("data") + " --trace " + folder.File(trace));
    played.frames = ReadTrace(folder.File(trace));
    return played;
}

const json* Named(const json& frame, const std::string& name) {
    for (const json& object : frame["objects"])
        if (object["name"] == name)
            return &object;
    return nullptr;
}

bool Shows(const json& frame, const std::string& text) {
    for (const json& call : frame["gui"])
        if (call.value("text", "") == text)
            return true;
    return false;
}

// Presses of keys a tenth of a second apart from a start, each held for 0.05 s: "down down return".
std::string Presses(double start, const std::string& keys) {
    std::string script;
    std::istringstream names(keys);
    double t = start;
    for (std::string name; names >> name; t += 0.1) {
        std::replace(name.begin(), name.end(), '_', ' ');
        script += std::to_string(t) + " key down " + name + "\n" + std::to_string(t + 0.05) + " key up " +
                  name + "\n";
    }
    return script;
}

double Roll(const json& frame) {
    return (*Named(frame, "Player"))["euler"][2].get<double>();
}

// The roll's change over the steps of a key or touch held from one run time to another (the frame
// before each is where the press and the release are fed), in (-180, 180].
double RollChange(const std::vector<json>& frames, double from, double to) {
    auto at = [&](double seconds) {
        return Roll(frames.at(static_cast<size_t>(std::lround(seconds * 60)) - 1));
    };
    return std::fmod(at(to) - at(from) + 540, 360) - 180;
}
} // namespace

TEST(DesktopControls, APauseStopsGameTimeAndTheGameGoesOnExactlyAsWithoutIt) {
    TempFolder plain("nopause"), paused("pause");
    Played without = Play(plain, "", "--scene 2 --seed 9 --seconds 8");
    Played with = Play(paused,
                       "4 key down escape\n4.05 key up escape\n"
                       "6 key down escape\n6.05 key up escape\n",
                       "--scene 2 --seed 9 --seconds 10");
    ASSERT_EQ(with.run.exitStatus, 0) << with.run.output;

    std::vector<const json*> gameFrames;
    int pausedFrames = 0, pauseScreens = 0;
    for (const json& frame : with.frames) {
        if (!frame["paused"].get<bool>()) {
            gameFrames.push_back(&frame);
            continue;
        }
        ++pausedFrames;
        pauseScreens += Shows(frame, "PAUSED") && Shows(frame, "RESUME") && Shows(frame, "RESTART") &&
                        Shows(frame, "TITLE");
    }
    // From the frame after the first Escape to the one that takes the second; that last one
    // closes the screen before it would draw.
    EXPECT_EQ(pausedFrames, 2 * 60);
    EXPECT_EQ(pauseScreens, pausedFrames - 1);
    // Every game-time frame once: no step lost or doubled over the pause (the trace keeps 8 digits).
    for (size_t i = 1; i < gameFrames.size(); ++i)
        ASSERT_NEAR((*gameFrames[i])["t"].get<double>() - (*gameFrames[i - 1])["t"].get<double>(), Frame,
                    1e-7)
            << "at t = " << (*gameFrames[i])["t"];
    // The same game, frame by frame, as the one never paused.
    ASSERT_GE(gameFrames.size(), without.frames.size());
    for (size_t i = 0; i < without.frames.size(); ++i) {
        ASSERT_EQ((*gameFrames[i])["state"], without.frames[i]["state"]) << "frame " << i;
        ASSERT_EQ((*gameFrames[i])["objects"], without.frames[i]["objects"]) << "frame " << i;
    }
    bool musicHeld = false;
    for (const json& frame : with.frames)
        for (const json& event : frame["audio"])
            musicHeld = musicHeld || event == json{{"source", "all"}, {"event", "pause"}};
    EXPECT_TRUE(musicHeld);
}

TEST(DesktopControls, LosingFocusPausesTheGameUntilThePlayerResumes) {
    TempFolder folder("focus");
    Played played =
        Play(folder, "3 focus lost\n5 touch down 100 360\n5.05 touch up\n", "--scene 2 --seconds 6");
    ASSERT_EQ(played.run.exitStatus, 0) << played.run.output;
    for (const json& frame : played.frames) {
        double t = frame["t"].get<double>();
        if (frame["paused"].get<bool>()) {
            EXPECT_NEAR(t, 3, 1e-9);
        }
    }
    // Paused from the frame after the focus went, until the click beside the menu.
    EXPECT_TRUE(played.frames[3 * 60 + 1]["paused"].get<bool>());
    EXPECT_FALSE(played.frames.back()["paused"].get<bool>());
}

TEST(DesktopControls, AFingerOnTheScreenAsTheFocusGoesIsLiftedWithoutChoosingOrResuming) {
    TempFolder folder("held");
    // Held where the pause menu's SETTINGS row comes to lie, lifted once the menu shows.
    Played played = Play(folder,
                         "2.5 touch down 640 375\n3 focus lost\n3.5 touch up\n"
                         "4.5 touch down 100 360\n4.55 touch up\n",
                         "--scene 2 --seconds 5");
    ASSERT_EQ(played.run.exitStatus, 0) << played.run.output;
    const json& lifted = played.frames[4 * 60];
    EXPECT_TRUE(lifted["paused"].get<bool>()) << "the held finger's lift resumed the game";
    EXPECT_TRUE(Shows(lifted, "RESUME") && !Shows(lifted, "CONTROLS")) << "the held finger chose a row";
    EXPECT_FALSE(played.frames.back()["paused"].get<bool>()) << "a tap beside the menu resumes it";
}

TEST(DesktopControls, EscapeOnEveryScreenLeadsFromTheNoticeToQuittingWithStatusZero) {
    TempFolder folder("escape");
    // The notice, the splash, the title's quit question, and the second Escape that quits.
    Played played = Play(folder,
                         "0.5 key down escape\n0.55 key up escape\n"
                         "1 key down escape\n1.05 key up escape\n"
                         "2 key down escape\n2.05 key up escape\n"
                         "3 key down escape\n3.05 key up escape\n",
                         "--seconds 20");
    ASSERT_EQ(played.run.exitStatus, 0) << played.run.output;
    const json& last = played.frames.back();
    EXPECT_EQ(last["scene"], 1);
    EXPECT_TRUE(Shows(last, "QUIT KELPIRA?"));
    EXPECT_LT(played.frames.size(), 4u * 60);
    bool noticeShown = false;
    for (const json& frame : played.frames)
        noticeShown = noticeShown || Shows(frame, "PHOTOSENSITIVITY NOTICE");
    EXPECT_TRUE(noticeShown);

    // Once seen, the notice stays away, and a key skips the splash at once.
    Played again = Play(folder, "0.5 key down return\n0.55 key up return\n", "--seconds 1.5", "again.jsonl");
    for (const json& frame : again.frames)
        EXPECT_FALSE(Shows(frame, "PHOTOSENSITIVITY NOTICE"));
    EXPECT_EQ(again.frames.back()["scene"], 1);
}

TEST(DesktopControls, QuitFromThePauseScreenEndsWithStatusZeroAndTheStoreKeepsTheGame) {
    TempFolder folder("pause-quit");
    // Past the hint, then Escape, four steps down to QUIT, and Return.
    Played played = Play(folder,
                         "4 key down escape\n4.05 key up escape\n"
                         "4.2 key down down\n4.25 key up down\n4.3 key down down\n4.35 key up down\n"
                         "4.4 key down down\n4.45 key up down\n4.5 key down down\n4.55 key up down\n"
                         "4.6 key down return\n4.65 key up return\n",
                         "--scene 2 --seconds 10");
    ASSERT_EQ(played.run.exitStatus, 0) << played.run.output;
    EXPECT_TRUE(Shows(played.frames.back(), "QUIT"));
    EXPECT_LT(played.frames.size(), 5u * 60) << "the run went on after QUIT";
    // The next start reads the store the quit left: the hint was seen.
    Played again = Play(folder, "", "--scene 2 --seconds 2", "again.jsonl");
    ASSERT_EQ(again.run.exitStatus, 0) << again.run.output;
    for (const json& frame : again.frames)
        ASSERT_FALSE(Shows(frame, "TWO SPHERES: STEERING ROLLS THE CRAFT"));
}

TEST(DesktopControls, ThePauseMenuOpensTheSettingsAndEscapeGoesBackToItStillPaused) {
    TempFolder folder("pause-settings");
    // Escape pauses, Down and Return open the settings, Escape goes back, Escape again resumes.
    Played played = Play(folder,
                         "4 key down escape\n4.05 key up escape\n"
                         "4.2 key down down\n4.25 key up down\n4.4 key down return\n4.45 key up return\n"
                         "5 key down escape\n5.05 key up escape\n6 key down escape\n6.05 key up escape\n",
                         "--scene 2 --seconds 7");
    ASSERT_EQ(played.run.exitStatus, 0) << played.run.output;
    auto at = [&](double seconds) -> const json& {
        return played.frames.at(static_cast<size_t>(seconds * 60));
    };
    EXPECT_TRUE(Shows(at(4.7), "SETTINGS") && Shows(at(4.7), "DISPLAY"));
    EXPECT_FALSE(Shows(at(4.7), "PAUSED"));
    EXPECT_TRUE(at(4.7)["paused"].get<bool>());
    EXPECT_TRUE(Shows(at(5.5), "PAUSED"));
    EXPECT_FALSE(Shows(at(5.5), "DISPLAY"));
    EXPECT_TRUE(at(5.5)["paused"].get<bool>()) << "closing the settings left the game paused";
    EXPECT_FALSE(played.frames.back()["paused"].get<bool>());
}

TEST(DesktopControls, KeysAndTheMouseBothSteerWithoutAFlagAndTouchKeepsItsMeaning) {
    TempFolder folder("steer");
    // Right for 0.2 s at the keys' 300 degrees a second, then the left half for 0.2 s at 250.
    const std::string script = "3.5 key down right\n3.7 key up right\n"
                               "3.9 touch down 100 360\n4.1 touch up\n";
    Played desktop = Play(folder, script, "--scene 2 --seed 3 --seconds 4.3");
    ASSERT_EQ(desktop.run.exitStatus, 0) << desktop.run.output;
    ASSERT_EQ(desktop.frames.back()["state"]["Life"], 2);
    EXPECT_NEAR(RollChange(desktop.frames, 3.5, 3.7), 60, 0.01);
    EXPECT_NEAR(RollChange(desktop.frames, 3.9, 4.1), -50, 0.01);

    Played touch = Play(folder, script, "--scene 2 --seed 3 --seconds 4.3 --touch", "touch.jsonl");
    EXPECT_NEAR(RollChange(touch.frames, 3.5, 3.7), 0, 1e-3);
    EXPECT_NEAR(RollChange(touch.frames, 3.9, 4.1), -50, 0.01);
}

TEST(DesktopControls, APadStartsAGameSteersPausesAndBacksOut) {
    TempFolder folder("pad");
    Played played = Play(folder,
                         "0.5 key down pad a\n0.55 key up pad a\n"
                         "1 key down pad a\n1.05 key up pad a\n" // the notice, the splash
                         "2 key down pad a\n2.05 key up pad a\n" // the title starts a game
                         "5.5 key down pad right\n6 key up pad right\n"
                         "6.5 key down pad start\n6.55 key up pad start\n"
                         "7 key down pad b\n7.05 key up pad b\n",
                         "--seed 4 --seconds 8");
    ASSERT_EQ(played.run.exitStatus, 0) << played.run.output;
    ASSERT_EQ(played.frames.back()["scene"], 2);
    // The pad's right held for 0.5 s steers at the keyboard's rate.
    EXPECT_NEAR(RollChange(played.frames, 5.5, 6), 150, 1);
    EXPECT_TRUE(played.frames.at(6 * 60 + 45)["paused"].get<bool>());
    EXPECT_FALSE(played.frames.back()["paused"].get<bool>());
}

TEST(DesktopControls, SettingsAreStoredAndReadBackByANewProcess) {
    TempFolder folder("settings");
    // Open with S. The sound page: music down one step, effects down two. The game page: reduce
    // flashing on. The display page: borderless fullscreen, the frame cap up from 60 to 120, smooth
    // edges from AUTO back to OFF. The controls: steer left bound to W. Each page left with Escape,
    // then the settings.
    Played first =
        Play(folder,
             Presses(0.5, "s down down down return left down left left escape") +
                 Presses(1.5, "up up up return down return escape") +
                 Presses(2.3, "down down return right down down down right down down left escape") +
                 Presses(3.7, "up return return w escape escape"),
             "--scene 1 --seconds 4.5");
    ASSERT_EQ(first.run.exitStatus, 0) << first.run.output;
    EXPECT_TRUE(Shows(first.frames[40], "SETTINGS"));
    EXPECT_TRUE(Shows(first.frames.at(4 * 60 + 5), "STEER LEFT: W / A / PAD LEFT"));
    EXPECT_FALSE(first.frames.back()["paused"].get<bool>());

    // A new process shows each page in turn.
    Played second = Play(folder,
                         Presses(0.5, "s return") + Presses(1, "escape down return") +
                             Presses(1.5, "escape down return") + Presses(2, "escape down return"),
                         "--scene 1 --seconds 2.5", "second.jsonl");
    auto at = [&](double seconds) -> const json& {
        return second.frames.at(static_cast<size_t>(seconds * 60));
    };
    EXPECT_TRUE(Shows(at(0.9), "REDUCE FLASHING ON"));
    EXPECT_TRUE(Shows(at(0.9), "STEERING NORMAL"));
    EXPECT_TRUE(Shows(at(1.4), "STEER LEFT: W / A / PAD LEFT"));
    EXPECT_TRUE(Shows(at(1.4), "STEER RIGHT: RIGHT / D / PAD RIGHT"));
    EXPECT_TRUE(Shows(at(1.9), "SCREEN BORDERLESS FULLSCREEN"));
    EXPECT_TRUE(Shows(at(1.9), "FRAME CAP 120"));
    EXPECT_TRUE(Shows(at(1.9), "SMOOTH EDGES OFF"));
    EXPECT_TRUE(Shows(at(2.4), "MUSIC VOLUME 9"));
    EXPECT_TRUE(Shows(at(2.4), "EFFECTS VOLUME 8"));
}

TEST(DesktopControls, TheControlsHintShowsDuringTheStillStartOfTheFirstGameOnly) {
    TempFolder folder("hint");
    const std::string hint = "TWO SPHERES: STEERING ROLLS THE CRAFT";
    Played first = Play(folder, "", "--scene 2 --seconds 4");
    EXPECT_TRUE(Shows(first.frames[60], hint));
    EXPECT_FALSE(Shows(first.frames.back(), hint));
    Played second = Play(folder, "", "--scene 2 --seconds 4", "second.jsonl");
    for (const json& frame : second.frames)
        ASSERT_FALSE(Shows(frame, hint));
}

TEST(DesktopControls, TheTerminalShowsInfoLinesOnlyWithVerboseAndTheTraceAlways) {
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "quiet");
        TempFolder folder("verbose");
        Played played =
            Play(folder, "", std::string("--scene 1 --frames 60") + (verbose ? " --verbose" : ""));
        ASSERT_EQ(played.run.exitStatus, 0) << played.run.output;
        EXPECT_EQ(played.run.output.find("info: ads: initialised") != std::string::npos, verbose)
            << played.run.output;
        bool traced = false;
        for (const json& frame : played.frames)
            for (const json& line : frame["log"])
                traced = traced || line["text"].get<std::string>().starts_with("ads: initialised");
        EXPECT_TRUE(traced);
    }
}
