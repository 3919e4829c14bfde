#pragma once
#include "engine/Backend.h"

#include <cstdint>
#include <optional>
#include <string>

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
    bool shortGames = false;    // the bot slips early and often, as in the demo, so that its games end soon
    bool benchmark = false;     // no vsync, no pacing; a frame-time summary at exit
    bool screenshotKey = false; // the space key takes numbered screenshots
    int recordFrames = 0;       // > 0: record that many transparent-background frames
    std::string saveReplayFile; // the replay of the run's first finished game goes here
    std::string replayFile;     // a replay to play instead of a run of its own
    std::string scoresUrl;      // the score service to use and remember; "local" forgets it
    bool verbose = false;       // info lines on the terminal too, not only warnings and errors
    bool help = false;
    bool version = false;
};

// The largest --size side taken; the desktop backend also refuses what the GL driver cannot draw.
constexpr int MaxScreenSide = 8192;

const char* Usage();

// Parses argv; on a bad argument, error holds one line that says what is wrong.
std::optional<Options> ParseCommandLine(int argc, const char* const* argv, std::string& error);

// --data-dir, else DIR/data of --demo DIR, else $KELPIRA_DATA_DIR, else $XDG_DATA_HOME/kelpira,
// else ~/.local/share/kelpira.
std::string ResolveDataDir(const Options& options);
