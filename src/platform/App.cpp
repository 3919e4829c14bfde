/*
 * Runs the game from command line to exit status. Start parses the options, then builds the
 * backend, the world on top of it and the chosen scene; Step is repeated until the world or a
 * limit ends the run, and Finish writes the optional screenshot. Errors go to standard error, with
 * status 2 for bad arguments and 1 for other failures.
 */
#include "platform/App.h"

#include "platform/InputScript.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"

#include <cstdio>
#include <random>
#include <utility>

namespace {
constexpr int ExitFailure = 1;
constexpr int ExitBadArguments = 2;

int BadArguments(const std::string& line) {
    std::fprintf(stderr, "kelpira: %s\n%s", line.c_str(), Usage());
    return ExitBadArguments;
}

int Failure(const std::string& line) {
    std::fprintf(stderr, "kelpira: %s\n", line.c_str());
    return ExitFailure;
}

// A frame limit takes precedence over a time limit. Frames are numbered from 0, so with a limit of
// 1 the run is over after frame 0. Seconds are game time, which paused frames do not advance; the
// small tolerance keeps rounding in the summed deltas from costing an extra frame.
bool RunOver(const World& world, const Options& options) {
    const Clock& clock = world.GetClock();
    if (options.frames)
        return clock.Frame() + 1 >= *options.frames;
    if (options.seconds)
        return clock.FrameTime() + 1e-9 >= *options.seconds;
    return false;
}
} // namespace

App::App(BackendFactory window, GameInstaller install)
    : window(std::move(window)), install(std::move(install)) {}

App::~App() = default;

// Returns an exit status when the run ends here, or nullopt when the frame loop may begin.
std::optional<int> App::Start(int argc, const char* const* argv) {
    std::string error;
    auto parsed = ParseCommandLine(argc, argv, error);
    if (!parsed)
        return BadArguments(error);
    options = *parsed;
    if (options.help) {
        std::printf("%s", Usage());
        return 0;
    }
    if (options.version) {
        std::printf("kelpira %s (%s)\n", KELPIRA_VERSION, KELPIRA_BUILD_NUMBER);
        return 0;
    }

    auto script = std::make_shared<InputScript>();
    if (!options.inputFile.empty() && !script->Load(options.inputFile, error))
        return BadArguments("--input " + error);
    // Has to be caught here, because Step runs a frame before it checks the limit.
    if (options.frames && *options.frames == 0)
        return 0;

    if (options.headless) {
        backend = std::make_unique<HeadlessBackend>(options.size);
    } else {
        backend = window(options, error);
        if (!backend)
            return Failure(error);
    }

    world = std::make_unique<World>(*backend);
    world->GetRandom().Seed(options.seed ? *options.seed : std::random_device{}());
    world->GetStore().Open(ResolveDataDir(options), world->GetLog());
    // The feed shares ownership of the script, which is otherwise local to Start.
    world->AddInputFeed([script](World& w, Input& input) { script->Feed(w.GetClock().FrameTime(), input); });

    if (!options.traceFile.empty()) {
        if (!trace.Open(options.traceFile, error))
            return Failure(error);
        world->SetTraceSink([this](World& w) { trace.WriteFrame(w); });
    }

    // The installer registers the scenes, so the scene number can be checked only afterwards.
    install(*world, options);
    if (!world->HasScene(options.scene))
        return BadArguments("--scene " + std::to_string(options.scene) + ": no such scene");
    world->LoadScene(options.scene);
    return std::nullopt;
}

bool App::Step() {
    return world->Step() && !RunOver(*world, options);
}

int App::Finish() {
    if (!options.captureFile.empty()) {
        std::string error;
        ScreenSize size = backend->Screen();
        Image frame =
            backend->ReadScreen({0, 0, static_cast<float>(size.width), static_cast<float>(size.height)});
        if (!frame.WritePng(options.captureFile, error))
            return Failure("--capture: " + error);
    }
    return 0;
}

int RunApp(int argc, const char* const* argv, const BackendFactory& window, const GameInstaller& install) {
    App app(window, install);
    if (auto exit = app.Start(argc, argv))
        return *exit;
    while (app.Step()) {
    }
    return app.Finish();
}
