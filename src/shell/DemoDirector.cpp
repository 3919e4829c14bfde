/*
 * Runs a scripted demo as one sequence that waits for scenes and game flags, takes captures on the
 * way, and quits the world at the end. Each capture goes both to its own PNG and to the contact
 * sheet, which is drawn and written last. The sequence only watches the game; whatever steers the
 * craft and leaves the title has to come from elsewhere.
 */
#include "shell/DemoDirector.h"
#include "vocabulary/GameWide.h"
#include "vocabulary/Scenes.h"

#include "engine/World.h"
#include "shell/CaptureScreenshot.h"

#include <cstdio>
#include <iomanip>
#include <sstream>

namespace {
std::string Seconds(double seconds) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << seconds << " s";
    return text.str();
}
} // namespace

void AddDemoDirector(World& world, const std::filesystem::path& folder) {
    // The sequence runs from the splash into the game, so its object has to outlast the scene
    // loads between them.
    GameObject& holder = world.Create("Demo");
    holder.SurviveSceneLoads();
    holder.Add<DemoDirector>().folder = folder;
}

void DemoDirector::OnStart() {
    started = std::chrono::steady_clock::now();
    ForgetEarlierRun();
    StartSequence(Direct());
}

// A shorter game than last time leaves fewer game captures: the old ones must not pass for new.
void DemoDirector::ForgetEarlierRun() const {
    std::error_code ignored;
    // Direct numbers its game captures from 1, so three moments mean game-1.png to game-3.png. A
    // file that is not there is no problem, and a failed removal is passed over.
    for (size_t moment = 1; moment <= std::size(GameMoments); ++moment)
        std::filesystem::remove(folder / ("game-" + std::to_string(moment) + ".png"), ignored);
}

Sequence DemoDirector::Direct() {
    World& world = GetWorld();
    while (world.ActiveScene() == scene::Splash)
        co_await NextFrame{};
    if (world.ActiveScene() == scene::Title) {
        co_await Wait{TitleSeconds};
        co_await EndOfFrame{};
        Capture("title", "title");
    }
    while (world.ActiveScene() != scene::Game)
        co_await NextFrame{};

    // The moments and the play limit count from here, which leaves the splash and the title out of
    // them.
    const double gameStart = Time().FrameTime();
    auto playSeconds = [&] { return Time().FrameTime() - gameStart; };
    int moment = 0;
    for (double at : GameMoments) {
        // A game over also ends the wait. A game lost at 5 s has its capture at 2 s but none at 7
        // s or 12 s.
        while (!game::GameOver && playSeconds() < at)
            co_await NextFrame{};
        if (game::GameOver)
            break;
        co_await EndOfFrame{};
        Capture("game-" + std::to_string(++moment), "game");
    }

    // GameOver stopped the captures above, but the end picture waits for the separate flag that
    // shows the game-over screen, or for the time limit.
    while (!game::ShowGameOverGUI && playSeconds() < MaxPlaySeconds)
        co_await NextFrame{};
    // Taken before the wait below, so that the reported play time does not include the stay on the
    // game-over screen.
    const double played = playSeconds();
    const bool gameOver = game::ShowGameOverGUI;
    if (gameOver)
        co_await Wait{GameOverSeconds};
    co_await EndOfFrame{};
    Capture("end", gameOver ? "game over" : "stopped");

    WriteSheetNextFrame();
    // The sheet's drawing and its capture belong to the coming frame, so the run must live through
    // that frame before it quits.
    co_await EndOfFrame{};
    Report(gameOver, played);
    world.Quit();
}

void DemoDirector::Capture(const std::string& name, const std::string& what) {
    Backend& backend = GetWorld().GetBackend();
    ScreenSize size = backend.Screen();
    Image frame = backend.ReadScreen({0, 0, static_cast<float>(size.width), static_cast<float>(size.height)});
    std::filesystem::path file = folder / (name + ".png");
    std::string error;
    // The file is written before the frame is moved into the sheet. A failed write costs only the
    // file: the picture still appears on the sheet.
    if (!frame.WritePng(file, error))
        GetLog().Warning("Demo capture " + file.string() + " not written: " + error);
    sheet.Add(std::move(frame), what + " at " + Seconds(Time().FrameTime()));
}

// The sheet is a frame of its own, drawn over everything and captured as it is drawn.
void DemoDirector::WriteSheetNextFrame() {
    World& world = GetWorld();
    // The callback holds a pointer to this director, which must therefore still exist when the
    // sheet is drawn.
    world.AddOverlayGui([this](World& w) {
        sheet.Draw(w.GetGui(), w.Screen());
        return false;
    });
    WriteScreenshot(world, folder / SheetFile, SheetScale);
}

void DemoDirector::Report(bool gameOver, double playSeconds) const {
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const char* ending = gameOver ? "game over" : "stopped";
    std::printf("kelpira: demo: %zu captures and a contact sheet in %s (open %s)\n", sheet.Count(),
                folder.string().c_str(), (folder / SheetFile).string().c_str());
    std::printf("kelpira: demo: %s after %s of play: %d gates cleared, score %d; %s of game time in %llu "
                "frames, %s wall time\n",
                ending, Seconds(playSeconds).c_str(), game::ClearedWaypoints, game::Score,
                Seconds(Time().FrameTime()).c_str(), static_cast<unsigned long long>(Time().Frame() + 1),
                Seconds(wall).c_str());
    std::fflush(stdout);
}
