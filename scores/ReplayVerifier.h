#pragma once
// Plays a reported game's replay again, headless, in a child process of its own (a fresh game,
// whatever the jobs before it did; a crash or a hang costs that job only), with the build that
// recorded it: this build's engine for the native game's, the page's own WebAssembly under Node
// for the page's (when given its program); and says whether it reached the reported score.
#include "engine/UtcDate.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

struct Verdict {
    bool counted = false;
    std::string reason; // why not
};

class ReplayVerifier {
  public:
    // pagePlayer: the page's build for Node (kelpira-node.js); empty: the page's replays are refused.
    explicit ReplayVerifier(std::string pagePlayer = {},
                            std::chrono::milliseconds limit = std::chrono::seconds(60))
        : pagePlayer(std::move(pagePlayer)), limit(limit) {}
    // A report to a daily board's day carries a game of that day's course, begun at its seed; any
    // other report, a game of the endless one.
    Verdict Verify(const std::string& replay, int64_t reportedScore,
                   std::optional<UtcDate> daily = std::nullopt) const;

  private:
    std::string pagePlayer;
    std::chrono::milliseconds limit;
};
