/*
 * Counts frames against the backend's clock and shows the rate at the corner of the safe area.
 * Counting goes on while the setting is off, since only the drawing asks for it.
 */
#include "shell/FpsCounter.h"

#include "engine/Gui.h"
#include "engine/World.h"
#include "shell/PlayerSettings.h"

#include <cmath>

void FpsCounter::OnFrame() {
    double now = GetWorld().GetBackend().Seconds();
    if (periodBegan < 0)
        periodBegan = now;
    ++frames;
    if (now - periodBegan < Period)
        return;
    // Divides by the time that really passed, not by Period: 31 frames in 0.51 s show as 61 FPS.
    text = std::to_string(static_cast<int>(std::lround(frames / (now - periodBegan)))) + " FPS";
    periodBegan = now;
    frames = 0;
}

void FpsCounter::OnGui() {
    if (!PlayerSettings::FpsCounter(GetStore()))
        return;
    ScreenSize screen = GetWorld().Screen();
    float size = static_cast<float>(screen.ShorterSide()) / 36;
    Rect rect{screen.safeArea.left + size / 2, screen.safeArea.top + size / 2, size * 8, size * 1.5f};
    GetGui().Label(rect, text,
                   {.name = "fps counter",
                    .fontSize = static_cast<int>(size),
                    .alignment = TextAlignment::Left,
                    .outlined = true});
}
