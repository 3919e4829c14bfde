/*
 * Derives the background colour from the clock alone, through the camera that start looks up.
 */
#include "looks/AnimateBackgroundColor.h"

#include "engine/Log.h"
#include "engine/Rendering.h"

void AnimateBackgroundColor::OnStart() {
    camera = Owner().Get<Camera>();
    if (!camera) {
        GetLog().Error("AnimateBackgroundColor needs a camera on \"" + Owner().Name() + "\"");
        // The pointer stays null, so OnFrame returns at once.
        return;
    }
    camera->clearMode = ClearMode::SolidColor;
}

void AnimateBackgroundColor::OnFrame() {
    if (!camera)
        return;
    // A duration of 0 or less would divide by zero: hold color1.
    float t = duration > 0 ? PingPong(Time().Time(), duration) / duration : 0;
    // With duration 3, second 1.5 gives t = 0.5 and second 4.5 gives 0.5 again on the way back.
    camera->backgroundColor = Lerp(color1, color2, t);
}
