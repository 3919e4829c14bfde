/*
 * Each frame decides afresh whether the pointer shows; as the last movement starts at -1.5, a run
 * time of 0 gives 1.5 < 1.5, and it begins play hidden.
 */
#include "screens/PointerDuringPlay.h"
#include "vocabulary/GameWide.h"

#include "engine/Input.h"
#include "engine/World.h"

void PointerDuringPlay::OnFrame() {
    double now = Time().RunTime();
    if (GetInput().PointerMoved())
        lastMoved = now;
    bool playing = !Time().FramePaused() && !game::ShowGameOverGUI;
    GetWorld().GetBackend().ShowPointer(!playing || now - lastMoved < ShownAfterMoving);
}
