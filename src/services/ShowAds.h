#pragma once
#include "engine/Behaviour.h"
#include "vocabulary/GameWide.h"

// Asks for the game-over advertisements by the number of games played.
class ShowAds : public Behaviour {
  public:
    // Game-wide, named in the game vocabulary: one value per process, not reset by scene loads.
    static inline int& loadCount = game::loadCount;

    // Reached through the message "ShowAd" at a game over.
    void ShowAd();

  private:
    void OnStart() override;
    bool OnMessage(std::string_view name) override;
};
