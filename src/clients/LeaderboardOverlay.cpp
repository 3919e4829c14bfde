/*
 * Holds the contents of one board, draws them over the scene, and turns keys and taps into closing
 * it, watching a game or running the action. Show and ShowMessage fill the state; OnFrame reads
 * input against it and OnGui draws it, and both do nothing while it is hidden. They share the
 * geometry of RowTop, RowHeight and ActionRect, so that a tap meets what is drawn, and the list
 * from Watchable, into which chosen is an index. The title and the action are set apart from Show
 * and last until they are set again.
 */
#include "clients/LeaderboardOverlay.h"

#include "engine/UtcDate.h"
#include "engine/World.h"

#include <algorithm>

namespace {
constexpr Color BackdropColor{0.02f, 0.03f, 0.08f, 0.92f};
} // namespace

std::string LeaderboardOverlay::Hint(bool watchable) const {
    bool touch = world.GetBackend().TouchFirst();
    if (!watchable)
        return touch ? "Tap to close" : "Press Escape or tap to close";
    return touch ? "Tap a game to watch it, elsewhere to close"
                 : "Up/Down and Space to watch a game, Escape to close";
}

// One pixel of the backdrop colour is enough, as OnGui stretches it over the whole screen.
LeaderboardOverlay::LeaderboardOverlay(World& world)
    : world(world), backdrop(std::make_shared<Texture>(Image(1, 1, BackdropColor), "leaderboard backdrop")) {}

void LeaderboardOverlay::Show(std::vector<LeaderboardRow> shownRows, LeaderboardRow ownRow,
                              std::string line) {
    rows = std::move(shownRows);
    // The cut also keeps the index RowsShown free, which RowTop, RowAt and Watchable use for the
    // player's own row.
    if (rows.size() > RowsShown)
        rows.resize(RowsShown);
    own = std::move(ownRow);
    ownLine = std::move(line);
    message = rows.empty() ? "No scores yet" : "";
    chosen = 0;
    shown = true;
}

// Clearing the rows and the own row leaves nothing to watch, so until the next Show only closing
// and the action respond.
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

// As wide as the screen, so in effect only the height of a tap decides whether it hits the action.
Rect LeaderboardOverlay::ActionRect() const {
    float w = static_cast<float>(world.Screen().width), h = static_cast<float>(world.Screen().height);
    return {0, h * 0.83f, w, h * 0.07f};
}

float LeaderboardOverlay::RowHeight() const {
    return static_cast<float>(world.Screen().height) * 0.06f;
}

// On a screen 1000 high the rows are 60 high: row 0 starts at 180 and row 9 at 720, while the own
// row starts at 180 + 10.5 * 60 = 810, half a row below the place of the tenth.
float LeaderboardOverlay::RowTop(size_t index) const {
    float top = static_cast<float>(world.Screen().height) * 0.18f;
    return top + (index == RowsShown ? RowsShown + 0.5f : static_cast<float>(index)) * RowHeight();
}

std::vector<size_t> LeaderboardOverlay::Watchable() const {
    std::vector<size_t> watchable;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].watch)
            watchable.push_back(i);
    // An own row with an empty rank is not drawn, so it must not be chosen or tapped either.
    // Coming last in the list, it is reached with Down after the board's rows.
    if (!own.rank.empty() && own.watch)
        watchable.push_back(RowsShown);
    return watchable;
}

bool LeaderboardOverlay::ChooseToWatch(const Input& input, const std::optional<Vec2>& tap) {
    std::vector<size_t> watchable = Watchable();
    if (watchable.empty())
        return false;
    if (input.GetKeyDown(KeyCode::Down))
        chosen = (chosen + 1) % watchable.size();
    // The size is added before 1 is taken away because chosen is unsigned: with three entries, Up
    // from 0 gives (0 + 3 - 1) % 3 = 2 and wraps to the last.
    if (input.GetKeyDown(KeyCode::Up))
        chosen = (chosen + watchable.size() - 1) % watchable.size();
    // Keeps the index within the list, which is not empty here, should it have become shorter.
    chosen = std::min(chosen, watchable.size() - 1);
    std::optional<size_t> watched;
    if (input.GetKeyDown(KeyCode::Space))
        watched = watchable[chosen];
    // Only the height of the tap counts, so a row responds across the whole width. A tap on a row
    // takes precedence over Space in the same frame.
    for (size_t index : watchable)
        if (tap && tap->y >= RowTop(index) && tap->y < RowTop(index) + RowHeight())
            watched = index;
    if (!watched)
        return false;
    // A copy: watching may show the board afresh.
    std::function<void()> watch = RowAt(*watched).watch;
    // The overlay is not hidden here; whether it stays up is left to what watch does.
    watch();
    return true;
}

void LeaderboardOverlay::OnFrame() {
    if (!shown)
        return;
    Input& input = world.GetInput();
    std::optional<Vec2> tap = input.LiftedTouch();
    if (tap)
        tap->y = static_cast<float>(world.Screen().height) - tap->y; // to the screen's top-left origin
    // Rows come before the action and before closing, since any tap that gets past this point
    // closes the board.
    if (ChooseToWatch(input, tap)) {
        input.Block();
        return;
    }
    bool acted = action && (input.GetKeyDown(KeyCode::Return) || (tap && ActionRect().Contains(*tap)));
    if (acted || input.GetKeyDown(KeyCode::Escape) || tap)
        shown = false;
    // Also in the frame that closes it: the closing tap or key is the overlay's alone.
    input.Block();
    // Runs last, with the board already closed and the input blocked, so an action that shows the
    // board again leaves it open.
    if (acted)
        action();
}

// Texts are sized from the shorter side, so that in portrait they fit across, and shrink where
// they would still leave their rectangle (a long name).
void LeaderboardOverlay::Text(Rect rect, const std::string& text, const char* style, float divisor,
                              TextAlignment alignment) {
    // A shorter side of 720 with a divisor of 26 gives size 27; a larger divisor means smaller
    // text, but never a size below 10 is asked for.
    int size = std::max(10, static_cast<int>(static_cast<float>(world.Screen().ShorterSide()) / divisor));
    world.GetGui().FittedLabel(rect, text, {style, size, colors::White, alignment});
}

void LeaderboardOverlay::DrawRow(float top, const LeaderboardRow& row, bool marked) {
    float w = static_cast<float>(world.Screen().width);
    float rowHeight = RowHeight();
    // Three columns that hold their texts at the smallest legible size across a phone's width:
    // the rank from the left, the score and the date each against its column's right edge.
    float left = std::max(w * 0.04f, world.Screen().safeArea.left);
    // The margin is 4% of the width or the safe area's inset, whichever is larger, on each side
    // separately.
    float right = w - std::max(w * 0.04f, world.Screen().safeArea.right), across = right - left;
    // The mark in the margin: the rank's own text stays as it is.
    if (marked)
        Text({left - rowHeight * 0.6f, top, rowHeight * 0.5f, rowHeight}, ">", "leaderboard mark", 26,
             TextAlignment::Right);
    // With a width of 400 and no insets, the columns share the 368 from 16 to 384: the rank has
    // the first 24%, the score ends at 58%, and the date takes the last 40%, which leaves a gap of
    // 2% before it.
    Text({left, top, across * 0.24f, rowHeight}, row.rank, "leaderboard rank", 26, TextAlignment::Left);
    Text({left + across * 0.24f, top, across * 0.34f, rowHeight}, row.score, "leaderboard score", 26,
         TextAlignment::Right);
    Text({left + across * 0.6f, top, across * 0.4f, rowHeight}, row.detail, "leaderboard date", 26,
         TextAlignment::Right);
}

void LeaderboardOverlay::SetBoard(const std::string& leaderboardId) {
    constexpr size_t DaySuffix = 11; // "-YYYY-MM-DD"
    // For "daily-2024-01-31", 16 characters long, the dash is looked for at index 5 and the date
    // is parsed from index 6. An id that is nothing but the suffix is not longer than it and so
    // gets the plain title.
    bool daily = leaderboardId.size() > DaySuffix && leaderboardId[leaderboardId.size() - DaySuffix] == '-' &&
                 UtcDate::Parse(std::string_view(leaderboardId).substr(leaderboardId.size() - DaySuffix + 1));
    title =
        daily ? "Daily course " + leaderboardId.substr(leaderboardId.size() - DaySuffix + 1) : "High scores";
}

void LeaderboardOverlay::OnGui() {
    if (!shown)
        return;
    float w = static_cast<float>(world.Screen().width), h = static_cast<float>(world.Screen().height);
    // Drawn first, as the texts that follow must lie on top of it.
    world.GetGui().DrawTexture({0, 0, w, h}, backdrop);
    Text({0, h * 0.04f, w, h * 0.12f}, title, "leaderboard title", 12, TextAlignment::Center);
    if (!message.empty())
        Text({0, RowTop(0), w, RowHeight()}, message, "leaderboard text", 26, TextAlignment::Center);
    std::vector<size_t> watchable = Watchable();
    // The row Space watches is marked; on a touch screen any watchable row is a tap away.
    auto marked = [&](size_t index) {
        // The same limit on chosen as in ChooseToWatch, so that the marked row is the one Space
        // would watch.
        return !world.GetBackend().TouchFirst() && !watchable.empty() &&
               watchable[std::min(chosen, watchable.size() - 1)] == index;
    };
    for (size_t i = 0; i < rows.size(); ++i)
        DrawRow(RowTop(i), rows[i], marked(i));
    if (!own.rank.empty())
        DrawRow(RowTop(RowsShown), own, marked(RowsShown));
    else if (!ownLine.empty())
        Text({0, RowTop(RowsShown), w, RowHeight()}, ownLine, "leaderboard text", 26, TextAlignment::Center);
    if (action)
        Text(ActionRect(), actionLine, "leaderboard action", 30, TextAlignment::Center);
    Text({0, h * 0.9f, w, h * 0.06f}, Hint(!watchable.empty()), "leaderboard hint", 32,
         TextAlignment::Center);
}
