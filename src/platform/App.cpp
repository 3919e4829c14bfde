#include "platform/App.h"

#include "platform/InputScript.h"
#include "platform/Trace.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"

#include <cstdio>
#include <random>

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

bool RunOver(const World& world, const Options& options) {
    const Clock& clock = world.GetClock();
    if (options.frames)
        return clock.Frame() + 1 >= *options.frames;
    if (options.seconds)
        return clock.FrameTime() + 1e-9 >= *options.seconds;
    return false;
}
} // namespace

int RunApp(int argc, const char* const* argv, const BackendFactory& desktop, const GameInstaller& install) {
    std::string error;
    auto parsed = ParseCommandLine(argc, argv, error);
    if (!parsed)
        return BadArguments(error);
    const Options& options = *parsed;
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
    if (options.frames && *options.frames == 0)
        return 0;

    std::unique_ptr<Backend> backend;
    if (options.headless) {
        backend = std::make_unique<HeadlessBackend>(options.size);
    } else {
        backend = desktop(options, error);
        if (!backend)
            return Failure(error);
    }

    World world(*backend);
    world.GetRandom().Seed(options.seed ? *options.seed : std::random_device{}());
    world.GetStore().Open(ResolveDataDir(options), world.GetLog());
    world.AddInputFeed([script](World& w, Input& input) { script->Feed(w.GetClock().FrameTime(), input); });

    Trace trace;
    if (!options.traceFile.empty()) {
        if (!trace.Open(options.traceFile, error))
            return Failure(error);
        world.SetTraceSink([&trace](World& w) { trace.WriteFrame(w); });
    }

    install(world, options);
    if (!world.HasScene(options.scene))
        return BadArguments("--scene " + std::to_string(options.scene) + ": no such scene");
    world.LoadScene(options.scene);

    while (world.Step() && !RunOver(world, options)) {
    }

    if (!options.captureFile.empty()) {
        Image frame = backend->ReadScreen({0, 0, static_cast<float>(backend->Screen().width),
                                           static_cast<float>(backend->Screen().height)});
        if (!frame.WritePng(options.captureFile, error))
            return Failure("--capture: " + error);
    }
    return 0;
}
