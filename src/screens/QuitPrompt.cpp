/*
 * A first back press opens the prompt and a second one quits, while the menu offers the same two
 * ways by key or click.
 */
#include "screens/QuitPrompt.h"

#include "engine/Input.h"
#include "engine/World.h"
#include "screens/KeyLines.h"
#include "screens/TouchTexts.h"

namespace {
enum Item { Stay, Quit };
}

void QuitPrompt::OnFrame() {
    // Escape that closes another screen of the pause is that screen's; a page cannot end itself.
    if (!GetInput().BackPressed() || (!IsOpen() && Time().FramePaused()) ||
        !GetWorld().GetBackend().CanQuit())
        return;
    if (IsOpen())
        GetWorld().Quit();
    else
        Open();
}

void QuitPrompt::OnGui() {
    if (!IsOpen())
        return;
    float h = Height();
    Veil();
    Heading("QUIT KELPIRA?", h * 0.16f);
    int chosen = Menu({"STAY", "QUIT"}, h * 0.42f, h * 0.8f);
    Backend& backend = GetWorld().GetBackend();
    Line(backend.TouchFirst() ? touchtext::QuitAgain : KeyLines::For(backend.Bindings()).quit, h * 0.8f);
    // Open selects the first item, STAY, so a confirm straight after opening does not quit. A
    // click beside the items leaves the prompt open.
    if (chosen == Stay)
        Close();
    if (chosen == Quit)
        GetWorld().Quit();
}
