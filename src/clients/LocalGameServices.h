#pragma once
// The game-services client of this build: a local player profile and local leaderboards, kept in
// the store's database beside the settings (in memory when the store is), and a leaderboard screen
// of its own drawn over the current scene.
#include "clients/LeaderboardOverlay.h"
#include "engine/GameServices.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class World;
struct KeptReplay;
struct sqlite3;

// A score as the platform shows it: decimal digits grouped by thousands ("1,234").
std::string GroupDigits(int64_t value);

class LocalGameServices : public GameServicesClient {
  public:
    using SecondsClock = std::function<int64_t()>; // wall-clock seconds since the epoch

    LocalGameServices(World& world, SecondsClock now);

    void Activate() override;
    void SignIn(std::function<void(bool signedIn)> done) override;
    void LoadOwnScore(const std::string& leaderboardId,
                      std::function<void(const LeaderboardScores&)> done) override;
    void ReportScore(int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> done) override;
    void ShowLeaderboard() override;
    // Kept in the store with the score it made, to be watched from the board.
    void AttachReplay(std::string replay) override;

    bool IsLeaderboardShown() const { return overlay.IsShown(); }

    // The world's hooks.
    void OnFrame();
    void OnOverlayGui();

    static constexpr size_t RowsShown = LeaderboardOverlay::RowsShown;

    struct Score {
        std::string leaderboardId;
        std::string userId;
        int64_t value = 0;
        int64_t reportedAt = 0;
    };

  private:
    struct OwnEntry {
        int rank = 0; // 0: no score yet
        Score best;
    };

    sqlite3* Database() const;
    void CreateTables();
    std::string LoadOrCreateUserId();
    void Save(Score score);
    // The scores not yet in the store's file, with the store's rows as they stand.
    template <class Read> auto WithScoresNotWritten(Read&& read) const;
    // A failed query (why is not empty) closes the store, reported; true then.
    bool Failed(const std::string& why) const;
    std::vector<Score> TopScores(const std::string& leaderboardId, size_t count) const;
    OwnEntry OwnEntryOn(const std::string& leaderboardId) const;
    OwnEntry OwnEntryAmong(const std::string& leaderboardId, const std::vector<Score>& waiting) const;
    std::string LeaderboardToShow() const;
    // Watches the kept replay of the game that made the score, taken from kept; none if none is.
    std::function<void()> WatchOf(const Score& score, std::vector<KeptReplay>& kept);

    World& world;
    SecondsClock now;
    bool activated = false;
    bool tablesReady = false; // false: the store is in memory, or our tables could not be made
    std::string userId;       // empty until signed in
    struct Waiting {
        Score score;
        uint64_t write = 0; // the store's number for its write; 0: it stays in memory
    };
    std::vector<Waiting> keptInMemory;
    std::string lastLeaderboardId;
    std::optional<Score> awaitingReplay; // reported in this frame
    LeaderboardOverlay overlay;
};

// The client for a world, hooked into its frames and its overlay pass. Dates come from the system
// clock unless another is given.
std::shared_ptr<LocalGameServices> MakeLocalGameServices(World& world,
                                                         LocalGameServices::SecondsClock now = {});
