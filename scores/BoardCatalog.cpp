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
    board.allTime = board.day = board.week = false;
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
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

std::optional<BoardCatalog> BoardCatalog::Parse(const std::string& text, std::string& error) {
    BoardCatalog catalog;
    std::stringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::stringstream fields(line);
        std::string id, order, periods, extra;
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
            fault = "the periods are one or more of all, day and week, comma-separated";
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
    if (!catalog)
        error = path + ": " + error;
    return catalog;
}

const BoardDefinition* BoardCatalog::Find(const std::string& id) const {
    auto found = boards.find(id);
    return found == boards.end() ? nullptr : &found->second;
}
