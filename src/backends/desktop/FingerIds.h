#pragma once
#include <cstdint>
#include <map>
#include <optional>

// Small finger ids for the game's touches: the lowest id not held by another finger or the mouse
// (which is always touch 0), so a lone finger reads as touch 0 as it would on a phone.
class FingerIds {
  public:
    int Press(int64_t sdlFinger, bool mouseHeld);
    std::optional<int> Find(int64_t sdlFinger) const;
    std::optional<int> Release(int64_t sdlFinger);
    void Clear() { ids.clear(); }

  private:
    std::map<int64_t, int> ids;
};
