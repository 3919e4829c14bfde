/*
 * Adds each capture component only when its option asks for it; a recordFrames of zero or less
 * adds no recorder.
 */
#include "shell/AddCaptureTools.h"

#include "shell/CaptureScreenshot.h"
#include "shell/TransparentBackgroundScreenshotRecorder.h"

void AddCaptureTools(GameObject& camera, const Options& options) {
    if (options.screenshotKey)
        camera.Add<CaptureScreenshot>();
    if (options.recordFrames > 0)
        camera.Add<TransparentBackgroundScreenshotRecorder>().framesToCapture = options.recordFrames;
}
