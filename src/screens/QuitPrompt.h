#pragma once
#include "screens/OverlayScreen.h"

// Escape on the title screen asks whether to quit; a second Escape, the pad's B or QUIT ends the
// run, STAY (Return, a click) goes back to the title.
class QuitPrompt : public OverlayScreen {
  private:
    void OnFrame() override;
    void OnGui() override;
};
