#include "PlayerName.h"

#include <cstdint>
#include <optional>

namespace {
// The code point at the position, with the number of bytes it takes; none for bad UTF-8.
std::optional<uint32_t> Decode(const std::string& text, size_t at, size_t& length) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) {
        length = 1;
        return std::nullopt;
    }
    uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            length = i;
            return std::nullopt;
        }
        point = point << 6 | (byte(at + i) & 0x3F);
    }
    static constexpr uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return std::nullopt;
    return point;
}

bool IsControl(uint32_t point) {
    return point < 0x20 || (point >= 0x7F && point <= 0x9F);
}
} // namespace

std::string CleanPlayerName(const std::string& name) {
    std::string clean;
    size_t kept = 0;
    for (size_t at = 0, length = 0; at < name.size() && kept < MaxNameLength; at += length) {
        std::optional<uint32_t> point = Decode(name, at, length);
        if (!point || IsControl(*point) || (*point == ' ' && clean.empty()))
            continue;
        clean.append(name, at, length);
        ++kept;
    }
    while (!clean.empty() && clean.back() == ' ')
        clean.pop_back();
    return clean.empty() ? "Player" : clean;
}
