#pragma once
// Text settings kept in the store's database beside the integer ones (the score service's
// address, the player's name), in a table of their own.
#include <string>

class Store;

// Empty when never stored, or when the store has no database.
std::string StoredText(Store& store, const std::string& name);
// An empty value forgets the setting.
void StoreText(Store& store, const std::string& name, const std::string& value);
