#pragma once
// Plays a reported game's replay again with this build's engine, headless, in a child process
// of its own (a fresh game, whatever the jobs before it did; a crash or a hang costs that job
// only), and says whether it reached the reported score.
#include <chrono>
#include <cstdint>
#include <string>

struct Verdict {
    bool counted = false;
    std::string reason; // why not
};

class ReplayVerifier {
  public:
    explicit ReplayVerifier(std::chrono::milliseconds limit = std::chrono::seconds(60)) : limit(limit) {}
    Verdict Verify(const std::string& replay, int64_t reportedScore) const;

  private:
    std::chrono::milliseconds limit;
};
