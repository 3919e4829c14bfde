#pragma once
#include "engine/Behaviour.h"

#include <string>

// Puts a points pickup on the flight line now and then while the craft is down to one life, each
// a drawn wait after the drop or the last one: midway between the next two gates ahead, where a
// craft that is not steering passes. One at a time; each pickup removes itself once the craft has
// left it behind.
class PointsSpawner : public Behaviour {
  public:
    std::string prefab = "Points"; // authored: the pickup template's resource path
    float minimumSeconds = 5;      // authored: the wait between pickups, drawn anew each time
    float maximumSeconds = 9;
    float minimumAhead = 60; // authored: no closer to the craft than this, in z

  private:
    void OnStart() override;
    void OnFrame() override;
    bool TryPlacePickup();
    void DrawNextTime();

    ObjectRef Player;
    bool atOneLife = false;
    double nextTime = 0;
};
