#pragma once
#include "clients/OfflineAdvertising.h"
#include "engine/Behaviour.h"
#include "shell/ContactSheet.h"

#include <chrono>
#include <filesystem>
#include <string>

class World;

// The demo that plays where nobody watches (--demo DIR): it follows the run from the splash to
// the game over, captures the title, the game at a few moments and the end, lays them all on one
// contact sheet, prints where they are and how the game went, and ends the run.
class DemoDirector : public Behaviour {
  public:
    std::filesystem::path folder;

    static constexpr double TitleSeconds = 1;           // on the title before its capture
    static constexpr double GameMoments[] = {2, 7, 12}; // seconds into the game
    // On the game-over screen before its capture: the advert over it has closed by itself.
    static constexpr double GameOverSeconds = OfflineAdvertising::CardSeconds + 0.5;
    static constexpr double MaxPlaySeconds = 30; // a game that runs longer is cut here
    static constexpr int SheetScale = 2;
    static constexpr const char* SheetFile = "sheet.png";

  private:
    void OnStart() override;
    void ForgetEarlierRun() const;
    Sequence Direct();
    void Capture(const std::string& name, const std::string& what);
    void WriteSheetNextFrame();
    void Report(bool gameOver, double playSeconds) const;

    ContactSheet sheet;
    std::chrono::steady_clock::time_point started;
};

// A director that survives scene loads, writing into the folder.
void AddDemoDirector(World& world, const std::filesystem::path& folder);
