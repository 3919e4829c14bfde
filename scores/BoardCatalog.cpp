/*
 * Builds a map of boards keyed by id, from built-in definitions or from text with one board a
 * line, and looks ids up in it. Load reads a file and hands its text to Parse, which gives up at
 * the first bad line, so no partly filled catalog is returned. Resolve also takes a daily board's
 * id with a date after it.
 */
#include "BoardCatalog.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {
bool IsBoardId(const std::string& id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

bool ReadPeriods(const std::string& list, BoardDefinition& board) {
    // Cleared first, so that only the periods listed end up kept.
    board.allTime = board.day = board.week = false;
    if (list == "daily") {
        board.day = board.daily = true;
        return true;
    }
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        // An unknown word also lands on week here, but the test below refuses it before anything
        // is set. A flag already true means a repeat, so "day,day" is refused.
        bool& kept = item == "all" ? board.allTime : item == "day" ? board.day : board.week;
        if ((item != "all" && item != "day" && item != "week") || kept)
            return false;
        kept = true;
    }
    return board.allTime || board.day || board.week;
}
} // namespace

BoardCatalog BoardCatalog::Single(const std::string& id) {
    BoardCatalog catalog;
    catalog.boards[id] = BoardDefinition{id};
    return catalog;
}

BoardCatalog BoardCatalog::Game() {
    BoardCatalog catalog = Single("CgkI8KelpiraHighSc");
    const std::string daily = "KelpiraDailyCourse";
    catalog.boards[daily] = BoardDefinition{daily, false, false, true, false, true};
    return catalog;
}

std::optional<BoardCatalog> BoardCatalog::Parse(const std::string& text, std::string& error) {
    BoardCatalog catalog;
    std::stringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::stringstream fields(line);
        std::string id, order, periods, extra;
        // Blank and comment-only lines are skipped but still counted, so the numbers in errors
        // match the text.
        if (!(fields >> id))
            continue;
        BoardDefinition board{id};
        std::string fault;
        if (!(fields >> order >> periods) || (fields >> extra))
            fault = "a board is ID ORDER PERIODS";
        else if (!IsBoardId(id))
            fault = "a board id is 1 to 64 letters, digits, '_' and '-'";
        else if (order != "high" && order != "low")
            fault = "the order is high or low";
        else if (!ReadPeriods(periods, board))
            fault = "the periods are one or more of all, day and week, comma-separated, or daily alone";
        else if (catalog.boards.count(id))
            fault = "the board " + id + " is defined twice";
        if (!fault.empty()) {
            error = "line " + std::to_string(number) + ": " + fault;
            return std::nullopt;
        }
        board.lowerIsBetter = order == "low";
        catalog.boards[id] = board;
    }
    if (catalog.boards.empty()) {
        error = "no board is defined";
        return std::nullopt;
    }
    return catalog;
}

std::optional<BoardCatalog> BoardCatalog::Load(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    auto catalog = Parse(text.str(), error);
    // Parse knows only the line, so the path goes in front of its message.
    if (!catalog)
        error = path + ": " + error;
    return catalog;
}

// The pointer leads into this catalog's own map and must not outlive it.
const BoardDefinition* BoardCatalog::Find(const std::string& id) const {
    auto found = boards.find(id);
    return found == boards.end() ? nullptr : &found->second;
}

NamedBoard BoardCatalog::Resolve(const std::string& id) const {
    // The whole id is tried first, so a board whose own id ends like a date is found as itself.
    if (const BoardDefinition* board = Find(id))
        return {board, std::nullopt};
    constexpr size_t DaySuffix = 11; // "-YYYY-MM-DD"
    // "KelpiraDailyCourse-2024-05-01" has 29 characters: the dash is at 18, the board id before it
    // and the date from 19 on. An id of 11 characters or fewer leaves no room for a board.
    if (id.size() <= DaySuffix || id[id.size() - DaySuffix] != '-')
        return {};
    const BoardDefinition* board = Find(id.substr(0, id.size() - DaySuffix));
    std::optional<UtcDate> day = UtcDate::Parse(id.substr(id.size() - DaySuffix + 1));
    if (!board || !board->daily || !day)
        return {};
    return {board, day};
}
