#pragma once
#include "engine/Backend.h"
#include "engine/UtcDate.h"

#include <cstdint>
#include <optional>
#include <string>

// What a run was asked for on its command line: the app reads it, and the backends, the service
// clients and the scenes' authoring look at the parts that concern them.
struct Options {
    bool headless = false;
    ScreenSize size{1280, 720};
    bool sizeGiven = false;
    bool fullscreen = false;
    int scene = 0;
    std::optional<uint64_t> seed;
    std::string dataDir;
    bool touch = false;
    std::optional<double> seconds;
    std::optional<uint64_t> frames;
    std::string inputFile;
    std::string traceFile;
    std::string captureFile;
    std::string demoDir; // non-empty: an unpaced, silent autoplayed demo captured into this folder
    bool autoplay = false;
    bool shortGames = false;      // the bot slips early and often, as in the demo, so that its games end soon
    bool benchmark = false;       // no vsync, no pacing; a frame-time summary at exit
    bool screenshotKey = false;   // the space key takes numbered screenshots
    int recordFrames = 0;         // > 0: record that many transparent-background frames
    std::string saveReplayFile;   // the replay of the run's first finished game goes here
    std::string replayFile;       // a replay to play instead of a run of its own
    std::optional<UtcDate> daily; // --daily: the day whose course the games fly (today's without a day)
    std::string scoresUrl;        // the score service to use and remember; "local" forgets it
    bool verbose = false;         // info lines on the terminal too, not only warnings and errors
    bool help = false;
    bool version = false;
};
