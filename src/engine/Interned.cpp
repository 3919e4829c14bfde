#include "engine/Interned.h"

#include <deque>
#include <ostream>
#include <unordered_map>

namespace {
// Names are only added, on the main thread; the deque keeps each text where it was put.
struct NameTable {
    std::deque<std::string> texts{std::string()};
    std::unordered_map<std::string_view, uint32_t> ids{{std::string_view(texts.front()), 0}};
};

NameTable& Table() {
    static NameTable table;
    return table;
}
} // namespace

Interned::Interned(std::string_view text) {
    NameTable& table = Table();
    auto found = table.ids.find(text);
    if (found != table.ids.end()) {
        id = found->second;
        return;
    }
    id = static_cast<uint32_t>(table.texts.size());
    table.ids.emplace(table.texts.emplace_back(text), id);
}

const std::string& Interned::Text() const {
    return Table().texts[id];
}

std::ostream& operator<<(std::ostream& out, Interned name) {
    return out << name.Text();
}
