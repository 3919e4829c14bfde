#pragma once
#include "platform/Advertising.h"
#include "platform/Behaviour.h"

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
