#include "screens/PauseScreen.h"

#include "engine/Input.h"
#include "engine/World.h"
#include "rules/ScoringScript.h"

namespace {
enum Item { Resume, Restart, Title, Quit };
}

void PauseScreen::OnFrame() {
    const Input& input = GetInput();
    if (IsOpen()) {
        if (input.PausePressed())
            Close();
        return;
    }
    if (ScoringScript::ShowGameOverGUI) {
        if (input.BackPressed())
            GetWorld().LoadScene(TitleScene);
        return;
    }
    if (!ScoringScript::GameOver && (input.PausePressed() || input.FocusLost()))
        Open();
}

void PauseScreen::OnGui() {
    if (!IsOpen())
        return;
    float h = Height();
    Veil();
    Heading("PAUSED", h * 0.12f);
    int chosen = Menu({"RESUME", "RESTART", "TITLE", "QUIT"}, h * 0.36f);
    Line("ESC, START OR A CLICK BESIDE THE MENU RESUMES", h * 0.84f);
    if (chosen == Resume || ClickedBesideMenu())
        Close();
    if (chosen == Restart)
        GetWorld().LoadScene(GameScene);
    if (chosen == Title)
        GetWorld().LoadScene(TitleScene);
    if (chosen == Quit)
        GetWorld().Quit();
}
