#pragma once
// The boards the operator defines, from a file of one board a line:
//   ID ORDER PERIODS        e.g.  CgkI8KelpiraHighSc high all,day,week
// ORDER is "high" (the higher score is the better) or "low"; PERIODS, one or more of all, day
// and week, the spans the board keeps. '#' starts a comment. A report to, or a read of, a board
// not defined there is refused and touches nothing in Redis.
#include <map>
#include <optional>
#include <string>

struct BoardDefinition {
    std::string id;
    bool lowerIsBetter = false;
    bool allTime = true;
    bool day = true;
    bool week = true;
};

class BoardCatalog {
  public:
    // One board, as a service started without a file serves.
    static BoardCatalog Single(const std::string& id);
    // Empty with the line and its fault when the text is not a catalog.
    static std::optional<BoardCatalog> Parse(const std::string& text, std::string& error);
    static std::optional<BoardCatalog> Load(const std::string& path, std::string& error);

    const BoardDefinition* Find(const std::string& id) const;
    size_t Size() const { return boards.size(); }

  private:
    std::map<std::string, BoardDefinition> boards;
};
