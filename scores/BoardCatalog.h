#pragma once
// The boards the operator defines, from a file of one board a line:
//   ID ORDER PERIODS        e.g.  CgkI8KelpiraHighSc high all,day,week
// ORDER is "high" (the higher score is the better) or "low"; PERIODS, one or more of all, day
// and week, the spans the board keeps, or daily alone: the daily course's board, one for each
// UTC day, named ID-YYYY-MM-DD, whose reports go to the day they name. '#' starts a comment. A
// report to, or a read of, a board not defined there is refused and touches nothing in Redis.
#include "engine/UtcDate.h"

#include <map>
#include <optional>
#include <string>

struct BoardDefinition {
    std::string id;
    bool lowerIsBetter = false;
    bool allTime = true;
    bool day = true;
    bool week = true;
    bool daily = false; // keeps the day span only, filed by the day a report names
};

// A board as a path names it: a board, or a daily board and one of its days.
struct NamedBoard {
    const BoardDefinition* board = nullptr;
    std::optional<UtcDate> day;
};

class BoardCatalog {
  public:
    // One board.
    static BoardCatalog Single(const std::string& id);
    // The game's boards, as a service started without a file serves: its high scores and the
    // daily course's board.
    static BoardCatalog Game();
    // Empty with the line and its fault when the text is not a catalog.
    static std::optional<BoardCatalog> Parse(const std::string& text, std::string& error);
    static std::optional<BoardCatalog> Load(const std::string& path, std::string& error);

    const BoardDefinition* Find(const std::string& id) const;
    // The board by its id, or a daily board's day by ID-YYYY-MM-DD; no board when neither is.
    NamedBoard Resolve(const std::string& id) const;
    size_t Size() const { return boards.size(); }

  private:
    std::map<std::string, BoardDefinition> boards;
};
