#include "engine/IdleFrames.h"

bool IdleFrames::DrawThisFrame(const Frame& frame) {
    bool pauseChanged = frame.paused != lastPaused;
    lastPaused = frame.paused;
    lastHidden = frame.hidden;
    if (frame.hidden)
        lastDrawn = false;
    else if (!frame.paused || pauseChanged || frame.eventsArrived)
        lastDrawn = true;
    else
        // A frame after an undrawn one comes after the wait: the paused screen's slow refresh.
        lastDrawn = !lastDrawn;
    return lastDrawn;
}
