#pragma once
#include "engine/Behaviour.h"
#include "vocabulary/GameWide.h"

#include <filesystem>

// Numbered screenshots on a key press: the space key writes
// InfoAndStuff/EditorScreenshots/Screenshot<n>.png at four times the screen size.
class CaptureScreenshot : public Behaviour {
  public:
    // Game-wide, named in the game vocabulary: one value per process, not reset by scene loads.
    static inline int& currentScreen = game::currentScreen;

    static constexpr const char* Folder = "InfoAndStuff/EditorScreenshots";

    void CaptureScreen();

  private:
    void OnFrame() override;
};

// Asks the backend to write the frame being rendered to the file at `scale` times the screen
// size, making the file's folder when missing. Without pixels, or when the backend refuses, one
// warning line says why and nothing is written.
void WriteScreenshot(World& world, const std::filesystem::path& file, int scale);
