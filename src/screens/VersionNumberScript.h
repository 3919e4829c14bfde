#pragma once
#include "engine/Behaviour.h"

#include <string>

// Builds the version text that the title screen shows in its top band.
class VersionNumberScript : public Behaviour {
  public:
    std::string VersionNumber; // authored
    std::string BuildNumber;   // authored

    std::string CurrentVersionNumber;

  private:
    void OnStart() override { CurrentVersionNumber = "V" + VersionNumber + " (" + BuildNumber + ")"; }
};
