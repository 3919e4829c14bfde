#pragma once
#include "engine/Behaviour.h"

#include <optional>
#include <string_view>

// Signs the player in to the game services when its scene is built, and brings the player's own
// leaderboard best down into the stored best score when it is higher.
class GooglePlayLogin : public Behaviour {
  public:
    // Called when the sign-in succeeds.
    void LoadBestScore();

  private:
    void OnCreate() override;
    // The answers may come after this scene is gone: then only the store and the log are touched.
    static void RequestOwnScore(World& world, ObjectRef self, GooglePlayLogin* login);

    int BestScore = 0; // the stored best, as last read
};

// A leaderboard value as a whole number: decimal digits, optionally grouped by thousands with
// commas ("1,234"); nothing when it is empty, malformed or does not fit 32 bits.
std::optional<int> ParseScoreText(std::string_view text);
