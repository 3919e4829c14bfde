#include "clients/LeaderboardOverlay.h"

#include "engine/World.h"

#include <algorithm>

namespace {
constexpr Color BackdropColor{0.02f, 0.03f, 0.08f, 0.92f};
} // namespace

LeaderboardOverlay::LeaderboardOverlay(World& world)
    : world(world), backdrop(std::make_shared<Texture>(Image(1, 1, BackdropColor), "leaderboard backdrop")) {}

void LeaderboardOverlay::Show(std::vector<LeaderboardRow> shownRows, LeaderboardRow ownRow,
                              std::string line) {
    rows = std::move(shownRows);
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

void LeaderboardOverlay::SetAction(std::string line, std::function<void()> act) {
    actionLine = std::move(line);
    action = std::move(act);
}

Rect LeaderboardOverlay::ActionRect() const {
    float w = static_cast<float>(world.Screen().width), h = static_cast<float>(world.Screen().height);
    return {0, h * 0.83f, w, h * 0.07f};
}

void LeaderboardOverlay::OnFrame() {
    if (!shown)
        return;
    Input& input = world.GetInput();
    std::optional<Vec2> tap = input.LiftedTouch();
    if (tap)
        tap->y = static_cast<float>(world.Screen().height) - tap->y; // to the screen's top-left origin
    bool acted = action && (input.GetKeyDown(KeyCode::Return) || (tap && ActionRect().Contains(*tap)));
    if (acted || input.GetKeyDown(KeyCode::Escape) || tap)
        shown = false;
    // Also in the frame that closes it: the closing tap or key is the overlay's alone.
    input.Block();
    if (acted)
        action();
}

// Texts are sized from the shorter side, so that in portrait they fit across, and shrink where
// they would still leave their rectangle (a long name).
void LeaderboardOverlay::Text(Rect rect, const std::string& text, const char* style, float divisor,
                              TextAlignment alignment) {
    int size = std::max(10, static_cast<int>(static_cast<float>(world.Screen().ShorterSide()) / divisor));
    world.GetGui().FittedLabel(rect, text, {style, size, colors::White, alignment});
}

void LeaderboardOverlay::DrawRow(float top, const LeaderboardRow& row) {
    float w = static_cast<float>(world.Screen().width), h = static_cast<float>(world.Screen().height);
    float rowHeight = h * 0.06f;
    // Three columns that hold their texts at the smallest legible size across a phone's width:
    // the rank from the left, the score and the date each against its column's right edge.
    float left = std::max(w * 0.04f, world.Screen().safeArea.left);
    float right = w - std::max(w * 0.04f, world.Screen().safeArea.right), across = right - left;
    Text({left, top, across * 0.24f, rowHeight}, row.rank, "leaderboard rank", 26, TextAlignment::Left);
    Text({left + across * 0.24f, top, across * 0.34f, rowHeight}, row.score, "leaderboard score", 26,
         TextAlignment::Right);
    Text({left + across * 0.6f, top, across * 0.4f, rowHeight}, row.detail, "leaderboard date", 26,
         TextAlignment::Right);
}

void LeaderboardOverlay::OnGui() {
    if (!shown)
        return;
    float w = static_cast<float>(world.Screen().width), h = static_cast<float>(world.Screen().height);
    float rowHeight = h * 0.06f, top = h * 0.18f;
    world.GetGui().DrawTexture({0, 0, w, h}, backdrop);
    Text({0, h * 0.04f, w, h * 0.12f}, "High scores", "leaderboard title", 12, TextAlignment::Center);
    if (!message.empty())
        Text({0, top, w, rowHeight}, message, "leaderboard text", 26, TextAlignment::Center);
    for (size_t i = 0; i < rows.size(); ++i)
        DrawRow(top + static_cast<float>(i) * rowHeight, rows[i]);
    float ownTop = top + (RowsShown + 0.5f) * rowHeight;
    if (!own.rank.empty())
        DrawRow(ownTop, own);
    else if (!ownLine.empty())
        Text({0, ownTop, w, rowHeight}, ownLine, "leaderboard text", 26, TextAlignment::Center);
    if (action)
        Text(ActionRect(), actionLine, "leaderboard action", 30, TextAlignment::Center);
    Text({0, h * 0.9f, w, h * 0.06f},
         world.GetBackend().TouchFirst() ? "Tap to close" : "Press Escape or tap to close",
         "leaderboard hint", 32, TextAlignment::Center);
}
