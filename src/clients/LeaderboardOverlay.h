#pragma once
// The leaderboard screen that the game-services clients draw over the current scene: a title,
// up to ten rows (rank, score, a third column such as a date or a name) and the player's own row
// or a line in its place. It takes all input while shown and closes on Escape or a tap. A row
// with a game to watch is chosen with Up and Down and watched with Space, or watched by a tap.
#include "engine/Gui.h"
#include "engine/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Input;
class World;

struct LeaderboardRow {
    std::string rank;
    std::string score;
    std::string detail;
    // Plays the row's game back; none when there is no game to watch.
    std::function<void()> watch;
};

class LeaderboardOverlay {
  public:
    explicit LeaderboardOverlay(World& world);

    // Rows best first; an empty own rank draws ownLine in its place.
    void Show(std::vector<LeaderboardRow> rows, LeaderboardRow own, std::string ownLine);
    // A line in place of the rows, while they load or when they cannot be had.
    void ShowMessage(std::string message);
    bool IsShown() const { return shown; }
    // A line under the rows that Return, or a tap on it, acts on: the board closes, then act runs.
    // A tap elsewhere still closes the board.
    void SetAction(std::string line, std::function<void()> act);
    // Titles the screen after the board shown: "High scores", or for one day's board of the daily
    // course (an id ending in -YYYY-MM-DD) "Daily course" and the day.
    void SetBoard(const std::string& leaderboardId);

    void OnFrame();
    void OnGui();

    static constexpr size_t RowsShown = 10;

  private:
    void Text(Rect rect, const std::string& text, const char* style, float divisor, TextAlignment alignment);
    void DrawRow(float top, const LeaderboardRow& row, bool chosen);
    Rect ActionRect() const;
    std::string Hint(bool watchable) const;
    float RowHeight() const;
    float RowTop(size_t index) const; // RowsShown: the player's own row
    // The rows with a game to watch, by index (the own row as RowsShown).
    std::vector<size_t> Watchable() const;
    LeaderboardRow& RowAt(size_t index) { return index == RowsShown ? own : rows[index]; }
    // Up, Down and Space on the watchable rows, or a tap on one; true when one is watched.
    bool ChooseToWatch(const Input& input, const std::optional<Vec2>& tap);

    World& world;
    std::shared_ptr<Texture> backdrop;
    bool shown = false;
    std::string title = "High scores";
    std::string message;
    std::vector<LeaderboardRow> rows;
    LeaderboardRow own;
    std::string ownLine;
    std::string actionLine;
    std::function<void()> action;
    size_t chosen = 0; // among Watchable()
};
