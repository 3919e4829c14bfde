#include "app/ReplayWatch.h"

ReplayWatch::ReplayWatch(Replay replay, Backend& window, const GameInstaller& install, Options options)
    : player(std::move(replay), window, true), world(player.GetBackend(), store, log) {
    // The replay's own game: none of the run's bot, script, trace or capture.
    options.autoplay = false;
    options.touch = !player.Recorded().keyboardControl;
    options.demoDir.clear();
    player.GetBackend().SetTouchFirst(options.touch);
    install(world, options);
    mismatch = player.Mismatch(world);
    if (mismatch.empty())
        player.Ready(world);
}

bool ReplayWatch::Step() {
    return mismatch.empty() && player.Step(world) && !player.Played();
}
