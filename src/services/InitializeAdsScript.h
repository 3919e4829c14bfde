#pragma once
#include "engine/Behaviour.h"

#include <string>

// Starts the advertising client each time its scene loads.
class InitializeAdsScript : public Behaviour {
  public:
    bool testMode = false; // authored: ask the service for test advertisements

  private:
    void OnStart() override;

    std::string gameId;
};
