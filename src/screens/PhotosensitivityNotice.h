#pragma once
#include "screens/OverlayScreen.h"

// Shown once, on the first start of a new store, before the splash goes on: the game flashes, and
// the settings can slow that down. Any key, button, click or tap goes on.
class PhotosensitivityNotice : public OverlayScreen {
  private:
    void OnStart() override;
    void OnFrame() override;
    void OnGui() override;
};
