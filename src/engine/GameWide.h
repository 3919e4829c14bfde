#pragma once
// Game-wide fields (one value per process, zero at its start) listed once by the game, so that
// whatever puts them back to zero and whatever writes them out read the same list.
#include "engine/Json.h"

#include <string_view>
#include <vector>

// One game-wide field: its name and where it lives.
template <class T> struct GameWide {
    std::string_view name;
    T& field;
};

class GameWideRegistry {
  public:
    template <class... T> explicit GameWideRegistry(GameWide<T>... fields) {
        (entries.push_back(EntryOf(fields)), ...);
    }

    // Every field back to its process-start value.
    void ResetAll() const {
        for (const Entry& entry : entries)
            entry.reset(entry.field);
    }
    // Every field as a JSON key and value, in the listed order.
    void Write(JsonWriter& json) const {
        for (const Entry& entry : entries)
            entry.write(json.Key(entry.name), entry.field);
    }
    std::vector<std::string_view> Names() const {
        std::vector<std::string_view> names;
        for (const Entry& entry : entries)
            names.push_back(entry.name);
        return names;
    }

  private:
    struct Entry {
        std::string_view name;
        void* field;
        void (*reset)(void*);
        void (*write)(JsonWriter&, const void*);
    };
    template <class T> static Entry EntryOf(GameWide<T> wide) {
        return {wide.name, &wide.field, [](void* field) { *static_cast<T*>(field) = T{}; },
                [](JsonWriter& json, const void* field) { json.Value(*static_cast<const T*>(field)); }};
    }

    std::vector<Entry> entries;
};
