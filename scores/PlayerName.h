#pragma once
#include <cstddef>
#include <string>

// A name as the boards keep it: valid UTF-8 in NFC, without control, format, bidi-control,
// separator, private-use, unassigned or default-ignorable characters (the invisible ones that
// let a name pass for another or reorder what follows it), every kind of space made one plain
// space, no surrounding spaces and no '#' (it starts the tag); at most MaxNameLength characters;
// "Player" when nothing is left.
std::string CleanPlayerName(const std::string& name);

// The name as players see it on the boards: the name with a tag from the player's id after it,
// "Ann#4F2A", so that two players of one name, or of names that look alike, can be told apart.
std::string ShownName(const std::string& name, const std::string& player);

inline constexpr size_t MaxNameLength = 20;
inline constexpr size_t TagLength = 4;
