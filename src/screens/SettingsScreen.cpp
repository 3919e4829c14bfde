/*
 * One menu serves the index and its four pages. Rows lists the row numbers of the current page,
 * RowText gives each its words and present value, Menu returns a place in that list, and Choose
 * turns it back into a row and acts on it. The values are read from the store, the backend and
 * PlayerSettings in every pass, so a change shows without being copied here. While an action waits
 * for its key, OnFrame gives presses to the binding before anything else.
 */
#include "screens/SettingsScreen.h"

#include "clients/Store.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "screens/ClickSound.h"
#include "screens/KeyLines.h"
#include "screens/TouchTexts.h"
#include "shell/PlayerSettings.h"
#include "vocabulary/StoredKeys.h"

#include <algorithm>
#include <array>

namespace {
// Every row of every page; each page shows those it has and the backend offers.
enum Row {
    // The index: one row a page.
    GamePage,
    // The four page rows have to stand together in the order of Page from Page::Game on, since
    // RowText, Choose and GoBack change one into the other by their distance from the first.
    ControlsPage,
    DisplayPage,
    SoundPage,
    CloseRow,
    // The game.
    Steering,
    ReduceFlashing,
    Vibration,
    // The controls: the five actions in Action's order, then their defaults back.
    FirstAction,
    // Leaves one number for each action, so a row from FirstAction up to but not including
    // ResetKeys is an action plus FirstAction.
    ResetKeys = FirstAction + ActionCount,
    // The display.
    Window,
    ResolutionRow,
    DisplayRow,
    Vsync,
    Fullscreen, // where the backend has no window modes: on or off only
    FrameCap,
    FpsCounter,
    SmoothEdges,
    // The sound.
    Music,
    Effects,
    Back
};

// Indexed by the action's value, so the order has to be Action's.
constexpr std::array<const char*, ActionCount> ActionNames{"STEER LEFT", "STEER RIGHT", "PAUSE", "CONFIRM",
                                                           "BACK"};

const char* OnOff(bool on) {
    return on ? "ON" : "OFF";
}

int Wrap(int value, int count) {
    // The remainder of a negative number is negative in C++, hence the second round: for -1 of 4
    // it goes -1, 3, 3. The count must be above 0.
    return (value % count + count) % count;
}

int WrapLevel(int level) {
    // Level 0 counts too, so there is one level more than there are steps: one past the loudest is
    // silence, and one below 0 the loudest.
    return Wrap(level, PlayerSettings::VolumeSteps + 1);
}

const char* EdgeModeText(SmoothEdgesMode mode) {
    return mode == SmoothEdgesMode::Auto ? "AUTO" : OnOff(mode == SmoothEdgesMode::On);
}

// Auto, on, off, and round again.
SmoothEdgesMode StepEdgeMode(SmoothEdgesMode mode, int step) {
    return static_cast<SmoothEdgesMode>(Wrap(static_cast<int>(mode) + step, 3));
}

const char* WindowText(WindowMode mode) {
    switch (mode) {
    case WindowMode::Windowed:
        return "WINDOWED";
    case WindowMode::Borderless:
        return "BORDERLESS FULLSCREEN";
    default:
        return "FULLSCREEN";
    }
}

std::string ResolutionText(::Resolution size) {
    // A width of 0 stands for the display's own mode.
    return size.width > 0 ? std::to_string(size.width) + "x" + std::to_string(size.height)
                          : "THE DISPLAY'S OWN";
}

// The display's own mode, then the display's resolutions.
std::vector<::Resolution> ResolutionChoices(const Backend& backend, int display) {
    // Starts with one empty size, whose width of 0 ResolutionText names as the display's own. The
    // list is therefore never empty, as Stepped needs.
    std::vector<::Resolution> choices{{}};
    for (::Resolution size : backend.Resolutions(display))
        choices.push_back(size);
    return choices;
}

template <typename T> T Stepped(const std::vector<T>& choices, const T& current, int step) {
    auto found = std::find(choices.begin(), choices.end(), current);
    // A current value that is not in the list counts as the first, so a step of 1 from it gives
    // the second choice.
    int at = found == choices.end() ? 0 : static_cast<int>(found - choices.begin());
    return choices[static_cast<size_t>(Wrap(at + step, static_cast<int>(choices.size())))];
}

const char* PageName(SettingsScreen::Page page) {
    switch (page) {
    case SettingsScreen::Page::Game:
        return "GAME";
    case SettingsScreen::Page::Controls:
        return "CONTROLS";
    case SettingsScreen::Page::Display:
        return "DISPLAY";
    case SettingsScreen::Page::Sound:
        return "SOUND";
    default:
        return "SETTINGS";
    }
}
} // namespace

Rect SettingsScreen::GearRect(ScreenSize screen) {
    int S = screen.ShorterSide();
    // On a screen of 1920 by 1080 without insets, S / 12 is 90 and the margin 18, so the gear
    // stands at 1812, 18, unless a finger needs more than 90.
    float side = std::max(static_cast<float>(S / 12), Gui::FingerSide(screen));
    float margin = static_cast<float>(S / 60);
    return {static_cast<float>(screen.width) - screen.safeArea.right - side - margin,
            screen.safeArea.top + margin, side, side};
}

void SettingsScreen::OpenAt(Page shown) {
    page = shown;
    // A binding left waiting from an earlier opening would otherwise take the first press.
    binding.reset();
    Open();
}

void SettingsScreen::OnFrame() {
    const Input& input = GetInput();
    if (IsOpen()) {
        // Asked before the back press, so that Escape can be bound instead of leaving the page.
        if (binding)
            BindPressedButton();
        else if (input.BackPressed())
            GoBack();
        return;
    }
    // A paused frame means that another screen may be open, and the gear does not answer under it.
    if (!OpensByGear || Time().FramePaused())
        return;
    ScreenSize screen = GetWorld().Screen();
    Rect gear = GearRect(screen);
    // Touches are measured from the bottom and the gear from the top, so y is turned over: on a
    // height of 1080 a touch at 1060 is 20 down.
    bool gearTouched = input.TouchCount() == 1 && input.GetTouch(0).phase == TouchPhase::Began &&
                       gear.Contains({input.GetTouch(0).position.x,
                                      static_cast<float>(screen.height) - input.GetTouch(0).position.y});
    if (gearTouched || input.GetKeyDown(KeyCode::S)) {
        // The touch is the gear's: the title must not take it for a start.
        GetInput().Block();
        PlayClick(ClickSound);
        OpenAt(Page::Index);
    }
}

// Any key or pad button is bound, Escape too (the defaults come back with a row of their own); a
// click leaves the binding as it was.
void SettingsScreen::BindPressedButton() {
    Input& input = GetInput();
    Button pressed = input.PressedButton();
    if (pressed != Button::None) {
        // A changed copy is handed over whole, so that PlayerSettings is what puts it into force.
        // The caller has made sure that an action is waiting.
        KeyBindings bindings = GetWorld().GetBackend().Bindings();
        bindings.Bind(*binding, pressed);
        PlayerSettings::SetBindings(GetWorld(), bindings);
        binding.reset();
    } else if (input.LiftedTouch()) {
        binding.reset();
    } else {
        // Nothing pressed yet: the action goes on waiting and the input is not blocked.
        return;
    }
    // The press was the binding's, not the menu's.
    input.Block();
}

// A page goes back to the index, with its row chosen; the index closes. The screen beneath must
// not take the same Escape for its own.
void SettingsScreen::GoBack() {
    if (page == Page::Index) {
        Close();
    } else {
        int pageRow = GamePage + static_cast<int>(page) - static_cast<int>(Page::Game);
        // Set before Rows is called, because Rows lists whatever page is current.
        page = Page::Index;
        std::vector<int> rows = Rows();
        // Looked up and not computed, since the controls row is missing on a touch screen: SOUND
        // is at 3 with it and at 2 without.
        Select(static_cast<int>(std::find(rows.begin(), rows.end(), pageRow) - rows.begin()));
    }
    GetInput().Block();
}

std::vector<int> SettingsScreen::Rows() const {
    const Backend& backend = GetWorld().GetBackend();
    std::vector<int> rows;
    switch (page) {
    case Page::Index:
        rows = {GamePage, DisplayPage, SoundPage, CloseRow};
        // Keys are a desktop's: a touch screen has none to bind.
        if (!backend.TouchFirst())
            rows.insert(rows.begin() + 1, ControlsPage);
        break;
    case Page::Game:
        rows = {Steering, ReduceFlashing};
        // Vibration only where the device can buzz.
        if (backend.CanVibrate())
            rows.push_back(Vibration);
        break;
    case Page::Controls:
        for (int i = 0; i < ActionCount; ++i)
            rows.push_back(FirstAction + i);
        rows.push_back(ResetKeys);
        break;
    case Page::Display:
        // With window modes the page offers the mode, the resolution and the frame cap; without
        // them a single switch for fullscreen stands in their place.
        if (backend.HasWindowModes()) {
            rows = {Window, ResolutionRow};
            if (backend.DisplayCount() > 1)
                rows.push_back(DisplayRow);
            rows.insert(rows.end(), {Vsync, FrameCap});
        } else {
            rows = {Fullscreen};
        }
        rows.insert(rows.end(), {FpsCounter, SmoothEdges});
        break;
    case Page::Sound:
        rows = {Music, Effects};
        break;
    }
    // The index ends with its own CloseRow instead.
    if (page != Page::Index)
        rows.push_back(Back);
    return rows;
}

std::string SettingsScreen::RowText(int row) {
    World& world = GetWorld();
    Store& store = world.GetStore();
    const Backend& backend = world.GetBackend();
    // Handled before the switch because the action rows have no names of their own. The action
    // that waits for a key shows dots in place of its button.
    if (row >= FirstAction && row < ResetKeys) {
        auto action = static_cast<Action>(row - FirstAction);
        return std::string(ActionNames[static_cast<size_t>(action)]) + ": " +
               (binding == action ? "..." : KeyLines::Bound(backend.Bindings(), action));
    }
    const DisplayMode& display = backend.Display();
    switch (row) {
    case GamePage:
    case ControlsPage:
    case DisplayPage:
    case SoundPage:
        return PageName(static_cast<Page>(row - GamePage + static_cast<int>(Page::Game)));
    case Steering:
        // Any stored value other than 1 reads as normal.
        return store.GetInt(stored::InvertedControls) == 1 ? "STEERING INVERTED" : "STEERING NORMAL";
    case ReduceFlashing:
        return std::string("REDUCE FLASHING ") + OnOff(PlayerSettings::ReduceFlashing(store));
    case Vibration:
        // The store keeps the opposite, whether vibration is off, so anything but 1 reads as ON.
        return std::string("VIBRATION ") + OnOff(store.GetInt(stored::VibrationOff) != 1);
    case ResetKeys:
        return "RESET KEYS TO DEFAULTS";
    case Window:
        return std::string("SCREEN ") + WindowText(display.window);
    case ResolutionRow:
        return "RESOLUTION " + ResolutionText(display.fullscreenSize);
    case DisplayRow:
        // Displays are counted from 0 and shown from 1.
        return "DISPLAY " + std::to_string(display.display + 1) + " OF " +
               std::to_string(backend.DisplayCount());
    case Vsync:
        return std::string("VSYNC ") + OnOff(display.vsync);
    case Fullscreen:
        return std::string("FULLSCREEN ") + OnOff(backend.IsFullscreen());
    case FrameCap: {
        int cap = PlayerSettings::FrameCap(world);
        return "FRAME CAP " + (cap > 0 ? std::to_string(cap) : std::string("UNLIMITED"));
    }
    case FpsCounter:
        return std::string("FPS COUNTER ") + OnOff(PlayerSettings::FpsCounter(store));
    case SmoothEdges:
        return std::string("SMOOTH EDGES ") + EdgeModeText(PlayerSettings::SmoothEdges(store));
    case Music:
        return "MUSIC VOLUME " + std::to_string(PlayerSettings::MusicLevel(store));
    case Effects:
        return "EFFECTS VOLUME " + std::to_string(PlayerSettings::EffectsLevel(store));
    // CloseRow and Back both end here.
    default:
        return "BACK";
    }
}

// A row chosen (step 0) or stepped left or right.
void SettingsScreen::Choose(int row, int step) {
    // Rows that lead somewhere or start something answer only to being chosen; a step to the side
    // passes over them, so Left and Right cannot leave a page or reset the keys.
    bool chosen = step == 0;
    if (row >= GamePage && row <= SoundPage) {
        if (chosen) {
            page = static_cast<Page>(row - GamePage + static_cast<int>(Page::Game));
            // The new page has other rows, so the old place would point at an unrelated one.
            Select(0);
        }
    } else if (row == CloseRow || row == Back) {
        if (chosen)
            GoBack();
    } else if (row >= FirstAction && row < ResetKeys) {
        // Only notes the action; BindPressedButton takes the key in a later frame.
        if (chosen)
            binding = static_cast<Action>(row - FirstAction);
    } else if (row == ResetKeys) {
        if (chosen)
            PlayerSettings::SetBindings(GetWorld(), KeyBindings::Defaults());
    } else {
        // Choosing a value row counts as one step forward, so a click alone can go round all its
        // values.
        Change(row, chosen ? 1 : step);
    }
}

void SettingsScreen::Change(int row, int step) {
    World& world = GetWorld();
    Store& store = world.GetStore();
    Backend& backend = world.GetBackend();
    // A copy: each display row changes one field of it and hands the whole back to SetDisplay.
    DisplayMode display = backend.Display();
    switch (row) {
    case Steering:
        // The title's own toggle leaves other stored values alone; so does this.
        if (int inverted = store.GetInt(stored::InvertedControls); inverted == 0 || inverted == 1)
            store.SetInt(stored::InvertedControls, 1 - inverted);
        break;
    case ReduceFlashing:
        // A switch with two states turns over whichever way it is stepped.
        store.SetInt(stored::ReduceFlashing, PlayerSettings::ReduceFlashing(store) ? 0 : 1);
        break;
    case Vibration:
        store.SetInt(stored::VibrationOff, store.GetInt(stored::VibrationOff) == 1 ? 0 : 1);
        break;
    case Window:
        display.window = static_cast<WindowMode>(Wrap(static_cast<int>(display.window) + step, 3));
        PlayerSettings::SetDisplay(world, display);
        break;
    case ResolutionRow:
        display.fullscreenSize =
            Stepped(ResolutionChoices(backend, display.display), display.fullscreenSize, step);
        PlayerSettings::SetDisplay(world, display);
        break;
    case DisplayRow:
        // Wrapped by the number of displays: from the last of two, 1 + 1 becomes 0. Rows offers
        // this row only where there are at least two.
        display.display = Wrap(display.display + step, backend.DisplayCount());
        // Another display's resolutions are its own.
        display.fullscreenSize = {};
        PlayerSettings::SetDisplay(world, display);
        break;
    case Vsync:
        display.vsync = !display.vsync;
        PlayerSettings::SetDisplay(world, display);
        break;
    case Fullscreen:
        PlayerSettings::SetFullscreen(world, !backend.IsFullscreen());
        break;
    case FrameCap: {
        // Copied into a vector because Stepped works on one.
        std::vector<int> caps(std::begin(PlayerSettings::FrameCaps), std::end(PlayerSettings::FrameCaps));
        PlayerSettings::SetFrameCap(world, Stepped(caps, PlayerSettings::FrameCap(world), step));
        break;
    }
    case FpsCounter:
        store.SetInt(stored::FpsCounter, PlayerSettings::FpsCounter(store) ? 0 : 1);
        break;
    case SmoothEdges:
        PlayerSettings::SetSmoothEdges(world, StepEdgeMode(PlayerSettings::SmoothEdges(store), step));
        break;
    case Music:
        PlayerSettings::SetMusicLevel(world, WrapLevel(PlayerSettings::MusicLevel(store) + step));
        break;
    case Effects:
        PlayerSettings::SetEffectsLevel(world, WrapLevel(PlayerSettings::EffectsLevel(store) + step));
        break;
    default:
        break;
    }
}

std::string SettingsScreen::BottomLine() const {
    const Backend& backend = GetWorld().GetBackend();
    // While an action waits, the usual help gives way to what the next press will do.
    if (binding)
        return std::string("PRESS A KEY OR A PAD BUTTON FOR ") + ActionNames[static_cast<size_t>(*binding)] +
               ", OR CLICK TO KEEP IT";
    return backend.TouchFirst() ? touchtext::SettingsChange : KeyLines::For(backend.Bindings()).settings;
}

void SettingsScreen::OnGui() {
    ScreenSize screen = GetWorld().Screen();
    // Closed, the screen draws at most its gear, and only where it may be opened by it.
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
    Heading(PageName(page), h * 0.04f);
    // Taken once for the whole pass, so that the index Menu returns refers to the same list whose
    // texts were drawn.
    std::vector<int> rows = Rows();
    std::vector<std::string> texts;
    for (int row : rows)
        texts.push_back(RowText(row));
    // Eight rows fit between the heading and the keys' line.
    int chosen = Menu(texts, h * 0.185f, h * 0.91f);
    Line(BottomLine(), h * 0.91f);
    // A choice goes before a step to the side, so one pass changes one row at most. The step acts
    // on the selected row, held to the end of the list.
    if (chosen >= 0)
        Choose(rows[static_cast<size_t>(chosen)], 0);
    else if (int side = SideStep(); side != 0)
        Choose(rows[static_cast<size_t>(std::min(Selected(), static_cast<int>(rows.size()) - 1))], side);
}
