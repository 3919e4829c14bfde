#pragma once
#include "engine/Advertising.h"
#include "engine/Behaviour.h"

// Shows the rewarded video when the game-over screen asks, and has the player rewarded when it
// was watched to the end.
class RewardedVideoScript : public Behaviour {
  public:
    // Reached through the message "ShowRewardedVideo".
    void ShowRewardedVideo();
    void HandleShowResult(ShowResult result);

  private:
    bool OnMessage(std::string_view name) override;
};
