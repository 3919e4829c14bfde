#include "support/Run.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace {
int CountLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}
} // namespace

TEST(CommandLine, ExitStatusAndOneClearLine) {
    TempFolder folder("cli");
    std::ofstream(folder.File("bad.txt")) << "0.5 key down left\n1.0 key sideways left\n";
    struct Case {
        std::string arguments;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"--help", 0, "usage: kelpira"},
        {"--version", 0, "kelpira "},
        {"--bogus", 2, "unknown argument \"--bogus\""},
        {"--headless --size 12x", 2, "--size expects WIDTHxHEIGHT"},
        {"--headless --seconds 1 --frames 3", 2, "exclude each other"},
        {"--headless --scene 9 --frames 2", 2, "no such scene"},
        {"--headless --input " + folder.File("bad.txt"), 2, "line 2"},
        {"--headless --input " + folder.File("missing.txt"), 2, "cannot read"},
        {"--headless --capture x.png", 2, "has no pixels"},
    };
    for (const Case& c : cases) {
        RunResult run = RunGame(c.arguments + " --data-dir " + folder.File("data"));
        EXPECT_EQ(run.exitStatus, c.status) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
        if (c.status == 2) {
            EXPECT_NE(run.output.find("usage:"), std::string::npos) << "bad arguments come with the usage";
        }
    }
}

TEST(CommandLine, WithoutADisplayTheWindowedGameSaysSoAndStops) {
    TempFolder folder("nodisplay");
    RunResult run = RunGame("--frames 5 --data-dir " + folder.File("data"),
                            "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_NE(run.output.find("no display"), std::string::npos) << run.output;
    EXPECT_EQ(CountLines(run.output), 1) << run.output;
}
