#include "screens/PointerDuringPlay.h"

#include "engine/Input.h"
#include "engine/World.h"
#include "rules/ScoringScript.h"

void PointerDuringPlay::OnFrame() {
    double now = Time().RunTime();
    if (GetInput().PointerMoved())
        lastMoved = now;
    bool playing = !Time().FramePaused() && !ScoringScript::ShowGameOverGUI;
    GetWorld().GetBackend().ShowPointer(!playing || now - lastMoved < ShownAfterMoving);
}
