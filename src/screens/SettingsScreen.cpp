#include "screens/SettingsScreen.h"

#include "clients/Store.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "rules/StoredSettings.h"
#include "screens/ClickSound.h"
#include "screens/TouchTexts.h"
#include "shell/PlayerSettings.h"

#include <vector>

namespace {
enum Row { Music, Effects, Fullscreen, Steering, ReduceFlashing, SmoothEdges, Vibration, Back, RowCount };

const char* OnOff(bool on) {
    return on ? "ON" : "OFF";
}

int Wrap(int value, int count) {
    return (value % count + count) % count;
}

int WrapLevel(int level) {
    return Wrap(level, PlayerSettings::VolumeSteps + 1);
}

const char* EdgeModeText(SmoothEdgesMode mode) {
    return mode == SmoothEdgesMode::Auto ? "AUTO" : OnOff(mode == SmoothEdgesMode::On);
}

// Auto, on, off, and round again.
SmoothEdgesMode StepEdgeMode(SmoothEdgesMode mode, int step) {
    return static_cast<SmoothEdgesMode>(Wrap(static_cast<int>(mode) + step, 3));
}
} // namespace

Rect SettingsScreen::GearRect(ScreenSize screen) {
    int S = screen.ShorterSide();
    float side = std::max(static_cast<float>(S / 12), Gui::FingerSide(screen));
    float margin = static_cast<float>(S / 60);
    return {static_cast<float>(screen.width) - screen.safeArea.right - side - margin,
            screen.safeArea.top + margin, side, side};
}

void SettingsScreen::OnFrame() {
    const Input& input = GetInput();
    if (IsOpen()) {
        if (input.BackPressed()) {
            Close();
            // The screen beneath must not take the same Escape for its own.
            GetInput().Block();
        }
        return;
    }
    if (!OpensByGear || Time().FramePaused())
        return;
    ScreenSize screen = GetWorld().Screen();
    Rect gear = GearRect(screen);
    bool gearTouched = input.TouchCount() == 1 && input.GetTouch(0).phase == TouchPhase::Began &&
                       gear.Contains({input.GetTouch(0).position.x,
                                      static_cast<float>(screen.height) - input.GetTouch(0).position.y});
    if (gearTouched || input.GetKeyDown(KeyCode::S)) {
        // The touch is the gear's: the title must not take it for a start.
        GetInput().Block();
        PlayClick(ClickSound);
        Open();
    }
}

std::string SettingsScreen::RowText(int row) {
    Store& store = GetStore();
    switch (row) {
    case Music:
        return "MUSIC VOLUME " + std::to_string(PlayerSettings::MusicLevel(store));
    case Effects:
        return "EFFECTS VOLUME " + std::to_string(PlayerSettings::EffectsLevel(store));
    case Fullscreen:
        return std::string("FULLSCREEN ") + OnOff(GetWorld().GetBackend().IsFullscreen());
    case Steering:
        return store.GetInt(stored::InvertedControls) == 1 ? "STEERING INVERTED" : "STEERING NORMAL";
    case ReduceFlashing:
        return std::string("REDUCE FLASHING ") + OnOff(PlayerSettings::ReduceFlashing(store));
    case SmoothEdges:
        return std::string("SMOOTH EDGES ") + EdgeModeText(PlayerSettings::SmoothEdges(store));
    case Vibration:
        return std::string("VIBRATION ") + OnOff(store.GetInt(stored::VibrationOff) != 1);
    default:
        return "BACK";
    }
}

void SettingsScreen::Change(int row, int step) {
    World& world = GetWorld();
    Store& store = world.GetStore();
    switch (row) {
    case Music:
        PlayerSettings::SetMusicLevel(world, WrapLevel(PlayerSettings::MusicLevel(store) + step));
        break;
    case Effects:
        PlayerSettings::SetEffectsLevel(world, WrapLevel(PlayerSettings::EffectsLevel(store) + step));
        break;
    case Fullscreen:
        PlayerSettings::SetFullscreen(world, !world.GetBackend().IsFullscreen());
        break;
    case Steering:
        // The title's own toggle leaves other stored values alone; so does this.
        if (int inverted = store.GetInt(stored::InvertedControls); inverted == 0 || inverted == 1)
            store.SetInt(stored::InvertedControls, 1 - inverted);
        break;
    case ReduceFlashing:
        store.SetInt(stored::ReduceFlashing, PlayerSettings::ReduceFlashing(store) ? 0 : 1);
        break;
    case SmoothEdges:
        PlayerSettings::SetSmoothEdges(world, StepEdgeMode(PlayerSettings::SmoothEdges(store), step));
        break;
    case Vibration:
        store.SetInt(stored::VibrationOff, store.GetInt(stored::VibrationOff) == 1 ? 0 : 1);
        break;
    default:
        Close();
        break;
    }
}

void SettingsScreen::OnGui() {
    ScreenSize screen = GetWorld().Screen();
    if (!IsOpen()) {
        if (!OpensByGear)
            return;
        GetGui().SetColor(GearColor);
        if (GearTexture)
            GetGui().DrawTexture(GearRect(screen), GearTexture);
        return;
    }
    float h = Height();
    Veil();
    Heading("SETTINGS", h * 0.04f);
    // Vibration only where the device can buzz.
    std::vector<int> shown;
    for (int row = 0; row < RowCount; ++row)
        if (row != Vibration || GetWorld().GetBackend().CanVibrate())
            shown.push_back(row);
    std::vector<std::string> rows;
    for (int row : shown)
        rows.push_back(RowText(row));
    // Seven rows fit between the heading and the keys' line.
    int chosen = Menu(rows, h * 0.185f, h * 0.91f);
    Line(GetWorld().GetBackend().TouchFirst() ? touchtext::SettingsChange
                                              : "UP/DOWN CHOOSE, LEFT/RIGHT OR CLICK CHANGE, ESC CLOSES",
         h * 0.91f);
    int side = SideStep();
    if (chosen >= 0)
        Change(shown[static_cast<size_t>(chosen)], 1);
    else if (side != 0 && shown[static_cast<size_t>(Selected())] != Back)
        Change(shown[static_cast<size_t>(Selected())], side);
}
