#pragma once
// The replays of the player's own games kept in the store's database beside the settings: the
// best game's and the last few, no more, so that they can be watched again on a later run. Kept
// for good only when the store is in a file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Store;
struct sqlite3;

struct KeptReplay {
    int64_t id = 0;
    int64_t score = 0;
    int64_t playedAt = 0; // wall-clock seconds since the epoch
};

class KeptReplays {
  public:
    explicit KeptReplays(Store& store) : store(store) {}

    // Keeps a finished game's replay, and lets go of any that is neither the best (the first to
    // reach it) nor among the LastKept newest.
    void Keep(int64_t score, int64_t playedAt, const std::string& replay);
    // Newest first.
    std::vector<KeptReplay> List() const;
    std::optional<std::string> Bytes(int64_t id) const;

    static constexpr int64_t LastKept = 5;

  private:
    sqlite3* Database() const;

    Store& store;
};
