#pragma once
#include "app/App.h"
#include "app/ReplayPlayer.h"
#include "clients/Store.h"
#include "engine/Log.h"
#include "engine/World.h"

#include <string>

// A replay watched from inside a run, as --replay plays one in a window (Space pauses, Right and
// Left change the speed, Escape stops): a world of its own over the run's window, from a fresh
// start with the replay's settings in a store of its own, until its game's end or Escape.
class ReplayWatch {
  public:
    ReplayWatch(Replay replay, Backend& window, const GameInstaller& install, Options options);
    ReplayWatch(const ReplayWatch&) = delete;
    ReplayWatch& operator=(const ReplayWatch&) = delete;

    // The replay's build against the game's; empty when it can be watched here.
    const std::string& Mismatch() const { return mismatch; }
    // One frame; false once it is over.
    bool Step();
    const ReplayPlayer& Player() const { return player; }

  private:
    ReplayPlayer player;
    Log log;
    Store store; // in memory: the replay's settings, never the player's file
    World world;
    std::string mismatch;
};
