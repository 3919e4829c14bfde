/*
 * Turns a player's raw name into the form the boards keep, and puts the id's tag after it for
 * display. Cleaning runs in three steps: unwanted code points are dropped, the rest is composed to
 * NFC, then spaces are collapsed and the length cut. The order matters: a hidden character between
 * a letter and its accent would block composing, and counting before it would charge "e" plus
 * U+0301 as two characters.
 */
#include "PlayerName.h"

#include <algorithm>
#include <cctype>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>
#include <vector>

namespace {
bool IsHidden(UChar32 point) {
    switch (u_charType(point)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR: // U+200B-U+200F, U+202A-U+202E, U+2066-U+2069, U+FEFF, U+00AD...
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
    case U_UNASSIGNED:
        return true;
    default:
        // Hangul fillers, the combining grapheme joiner, variation selectors and the like.
        return u_hasBinaryProperty(point, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || point == '#';
    }
}

// The code points of valid UTF-8, the broken sequences left out, hidden ones dropped and every
// space a plain one.
std::vector<UChar> VisibleText(const std::string& name) {
    std::vector<UChar> text;
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    int32_t length = static_cast<int32_t>(name.size());
    for (int32_t at = 0; at < length;) {
        UChar32 point = 0;
        U8_NEXT(bytes, at, length, point);
        // U8_NEXT gives a negative point for a broken sequence and still moves on, so the loop
        // ends. A tab is a control character and is dropped here, not made a space: "a\tb" becomes
        // "ab".
        if (point < 0 || IsHidden(point))
            continue;
        if (u_charType(point) == U_SPACE_SEPARATOR)
            point = ' ';
        UChar units[2];
        int32_t used = 0;
        U16_APPEND_UNSAFE(units, used, point);
        text.insert(text.end(), units, units + used);
    }
    return text;
}

std::vector<UChar> Composed(const std::vector<UChar>& text) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&status);
    // NFC makes UTF-16 text at most three times longer; the extra unit keeps the buffer from being
    // empty.
    std::vector<UChar> composed(text.size() * 3 + 1);
    int32_t length = unorm2_normalize(nfc, text.data(), static_cast<int32_t>(text.size()), composed.data(),
                                      static_cast<int32_t>(composed.size()), &status);
    // ICU calls do nothing once status holds a failure, so this one check also covers the missing
    // normalizer.
    if (U_FAILURE(status))
        return text;
    composed.resize(static_cast<size_t>(length));
    return composed;
}

// UTF-8 again, single spaces only, none at the ends, cut after the longest name's characters.
std::string Finished(const std::vector<UChar>& text) {
    std::string name;
    size_t kept = 0;
    int32_t length = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < length && kept < MaxNameLength;) {
        UChar32 point = 0;
        U16_NEXT(text.data(), at, length, point);
        // Skipped spaces do not count towards the limit: "  Ann   Lee" keeps seven characters.
        if (point == ' ' && (name.empty() || name.back() == ' '))
            continue;
        uint8_t bytes[4];
        int32_t used = 0;
        U8_APPEND_UNSAFE(bytes, used, point);
        name.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(used));
        ++kept;
    }
    // The cut can fall right after a space, which then has to go too.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}
} // namespace

std::string CleanPlayerName(const std::string& name) {
    std::string clean = Finished(Composed(VisibleText(name)));
    return clean.empty() ? "Player" : clean;
}

std::string ShownName(const std::string& name, const std::string& player) {
    std::string tag = player.substr(0, TagLength);
    // An id shorter than TagLength gives a shorter tag. The unsigned char matters, as toupper is
    // undefined for negative values.
    std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::toupper(c); });
    return name + "#" + tag;
}
