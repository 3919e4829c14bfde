/*
 * Each frame turns presses and a lost focus into opening or closing, and each GUI pass draws the
 * menu and carries out its choice. Both stand back while the settings are open over this screen.
 */
#include "screens/PauseScreen.h"
#include "vocabulary/GameWide.h"
#include "vocabulary/Scenes.h"

#include "engine/Input.h"
#include "engine/World.h"
#include "screens/KeyLines.h"
#include "screens/SettingsScreen.h"
#include "screens/TouchTexts.h"

namespace {
// The values are positions in the list of items. Quit stays last, so that the list without it
// keeps the other numbers.
enum Item { Resume, OpenSettings, Restart, Title, Quit };
}

bool PauseScreen::SettingsOpen() const {
    return Settings && Settings->IsOpen();
}

void PauseScreen::OnFrame() {
    const Input& input = GetInput();
    // This screen counts as open beneath the settings too, so without this return a pause press
    // made there would close it.
    if (SettingsOpen())
        return;
    if (IsOpen()) {
        if (input.PausePressed())
            Close();
        return;
    }
    // Returning here also keeps the pause menu from opening over the game-over screen.
    if (game::ShowGameOverGUI) {
        if (input.BackPressed())
            GetWorld().LoadScene(scene::Title);
        return;
    }
    if (!game::GameOver && (input.PausePressed() || input.FocusLost()))
        Open();
}

void PauseScreen::OnGui() {
    if (!IsOpen() || SettingsOpen())
        return;
    float h = Height();
    Veil();
    Heading("PAUSED", h * 0.12f);
    // A page cannot end itself: it offers no QUIT.
    static const std::vector<std::string> items{"RESUME", "SETTINGS", "RESTART", "TITLE", "QUIT"};
    static const std::vector<std::string> itemsWithoutQuit(items.begin(), items.end() - 1);
    int chosen = Menu(GetWorld().GetBackend().CanQuit() ? items : itemsWithoutQuit, h * 0.33f, h * 0.86f);
    Line(GetWorld().GetBackend().TouchFirst() ? touchtext::PauseResumes
                                              : KeyLines::For(GetWorld().GetBackend().Bindings()).pause,
         h * 0.86f);
    if (chosen == Resume || ClickedBesideMenu())
        Close();
    // No Close here: the menu stays open beneath, and is drawn again once the settings are closed.
    if (chosen == OpenSettings && Settings)
        Settings->OpenOver();
    if (chosen == Restart)
        GetWorld().LoadScene(scene::Game);
    if (chosen == Title)
        GetWorld().LoadScene(scene::Title);
    if (chosen == Quit)
        GetWorld().Quit();
}
