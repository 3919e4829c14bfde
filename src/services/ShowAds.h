#pragma once
#include "engine/Behaviour.h"

// Asks for the game-over advertisements by the number of games played.
class ShowAds : public Behaviour {
  public:
    // Game-wide: one value per process, zero at start, not reset by scene loads.
    static inline int loadCount = 0;

    // Reached through the message "ShowAd" at a game over.
    void ShowAd();

  private:
    void OnStart() override;
    bool OnMessage(std::string_view name) override;
};
