/*
 * Shows a full-screen score table, or a single message in its place, over the game. Show and
 * ShowMessage replace the whole content and open it; OnFrame closes it and keeps input from the
 * game while it is open, and OnGui draws it. All sizes derive from the current screen, so the
 * layout follows a resized window.
 */
#include "platform/LeaderboardOverlay.h"

#include "platform/World.h"

#include <algorithm>

namespace {
constexpr Color BackdropColor{0.02f, 0.03f, 0.08f, 0.92f};

GuiStyle Style(const char* name, float size, TextAlignment alignment) {
    // Text never goes below size 10: at a screen height of 720, h / 26 gives 27, but at 200 it
    // would give 7.
    return {name, std::max(10, static_cast<int>(size)), colors::White, alignment};
}
} // namespace

// A single pixel is enough, since OnGui stretches it over the whole screen.
LeaderboardOverlay::LeaderboardOverlay(World& world)
    : world(world), backdrop(std::make_shared<Texture>(Image(1, 1, BackdropColor), "leaderboard backdrop")) {}

void LeaderboardOverlay::Show(std::vector<LeaderboardRow> shownRows, LeaderboardRow ownRow,
                              std::string line) {
    rows = std::move(shownRows);
    // Extra rows are dropped so that the list cannot run into the player's own row below it.
    if (rows.size() > RowsShown)
        rows.resize(RowsShown);
    own = std::move(ownRow);
    ownLine = std::move(line);
    message = rows.empty() ? "No scores yet" : "";
    shown = true;
}

void LeaderboardOverlay::ShowMessage(std::string line) {
    rows.clear();
    own = {};
    ownLine.clear();
    message = std::move(line);
    shown = true;
}

void LeaderboardOverlay::OnFrame() {
    if (!shown)
        return;
    Input& input = world.GetInput();
    if (input.GetKeyDown(KeyCode::Escape) || input.LiftedTouch())
        shown = false;
    // Also in the frame that closes it: the closing tap or key is the overlay's alone.
    input.Block();
}

// The three columns join edge to edge across the middle of the screen, from 0.2 to 0.8 of its
// width: rank to 0.4, score to 0.55, then the detail.
void LeaderboardOverlay::DrawRow(float top, const LeaderboardRow& row) {
    Gui& gui = world.GetGui();
    float w = static_cast<float>(world.Screen().width), h = static_cast<float>(world.Screen().height);
    float rowHeight = h * 0.06f;
    gui.Label({w * 0.2f, top, w * 0.2f, rowHeight}, row.rank,
              Style("leaderboard rank", h / 26, TextAlignment::Left));
    gui.Label({w * 0.4f, top, w * 0.15f, rowHeight}, row.score,
              Style("leaderboard score", h / 26, TextAlignment::Right));
    gui.Label({w * 0.55f, top, w * 0.25f, rowHeight}, row.detail,
              Style("leaderboard date", h / 26, TextAlignment::Right));
}

void LeaderboardOverlay::OnGui() {
    if (!shown)
        return;
    Gui& gui = world.GetGui();
    float w = static_cast<float>(world.Screen().width), h = static_cast<float>(world.Screen().height);
    float rowHeight = h * 0.06f, top = h * 0.18f;
    GuiStyle text = Style("leaderboard text", h / 26, TextAlignment::Center);
    gui.DrawTexture({0, 0, w, h}, backdrop);
    gui.Label({0, h * 0.04f, w, h * 0.12f}, "High scores",
              Style("leaderboard title", h / 12, TextAlignment::Center));
    if (!message.empty())
        gui.Label({0, top, w, rowHeight}, message, text);
    for (size_t i = 0; i < rows.size(); ++i)
        DrawRow(top + static_cast<float>(i) * rowHeight, rows[i]);
    // Leaves half a row free below the space for a full list, so the own row stays put however few
    // rows are shown.
    float ownTop = top + (RowsShown + 0.5f) * rowHeight;
    // A ranked own row wins over the line of text; with neither, the place stays empty.
    if (!own.rank.empty())
        DrawRow(ownTop, own);
    else if (!ownLine.empty())
        gui.Label({0, ownTop, w, rowHeight}, ownLine, text);
    gui.Label({0, h * 0.9f, w, h * 0.06f}, "Press Escape or tap to close",
              Style("leaderboard hint", h / 32, TextAlignment::Center));
}
