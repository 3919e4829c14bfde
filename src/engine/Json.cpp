/*
 * Builds JSON by appending to one string. Values pass through Separate, which decides on a comma
 * from a stack with one flag per open container, so nesting needs no other bookkeeping. A key is
 * written as a string value and marks the next value as its own. The caller keeps the order: a
 * value after each key, and an End for each Begin.
 */
#include "engine/Json.h"

#include <cmath>
#include <cstdio>

namespace {
// The length of the well-formed UTF-8 sequence that starts at text[at], or 0 if it is not one.
size_t Utf8Length(std::string_view text, size_t at) {
    // Past the end this gives 0, which no continuation range accepts, so a sequence cut short
    // fails without reading outside the text.
    auto byte = [&](size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    auto continues = [&](size_t i, unsigned low = 0x80, unsigned high = 0xbf) {
        return byte(i) >= low && byte(i) <= high;
    };
    unsigned lead = byte(0);
    if (lead < 0x80)
        return 1;
    // Leads 0xc0 and 0xc1 could only start overlong forms of ASCII, and 0x80 to 0xbf are
    // continuation bytes.
    if (lead >= 0xc2 && lead <= 0xdf)
        return continues(1) ? 2 : 0;
    if (lead >= 0xe0 && lead <= 0xef) {
        // No overlong forms, no surrogates.
        unsigned low = lead == 0xe0 ? 0xa0 : 0x80, high = lead == 0xed ? 0x9f : 0xbf;
        return continues(1, low, high) && continues(2) ? 3 : 0;
    }
    if (lead >= 0xf0 && lead <= 0xf4) {
        // After 0xf0 a byte below 0x90 would be overlong; after 0xf4 one above 0x8f would pass
        // U+10FFFF.
        unsigned low = lead == 0xf0 ? 0x90 : 0x80, high = lead == 0xf4 ? 0x8f : 0xbf;
        return continues(1, low, high) && continues(2) && continues(3) ? 4 : 0;
    }
    return 0;
}
} // namespace

// For {"a":1,"b":2}, key a sets the flag, 1 follows its key without a comma, and key b finds the
// flag set and writes one.
void JsonWriter::Separate() {
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (!needsComma.empty()) {
        if (needsComma.back())
            Raw(",");
        needsComma.back() = true;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    Separate();
    Raw("{");
    needsComma.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    // Uncovers the parent's flag, which BeginObject already set, so the next sibling gets its
    // comma. A container must be open.
    needsComma.pop_back();
    Raw("}");
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    Separate();
    Raw("[");
    needsComma.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    needsComma.pop_back();
    Raw("]");
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    Value(key);
    Raw(":");
    // Set only after the name is written, or Separate would take the name itself for the value and
    // leave out its comma.
    afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::Value(std::string_view value) {
    Separate();
    Raw("\"");
    for (size_t at = 0; at < value.size();) {
        char c = value[at];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // Text from outside (stored names, paths) may be any bytes: the trace stays UTF-8.
            size_t length = Utf8Length(value, at);
            Raw(length ? value.substr(at, length) : "\\ufffd");
            at += length ? length : 1;
            continue;
        }
        ++at;
        switch (c) {
        case '"':
            Raw("\\\"");
            break;
        case '\\':
            Raw("\\\\");
            break;
        case '\n':
            Raw("\\n");
            break;
        case '\t':
            Raw("\\t");
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                Raw(escaped);
            } else {
                text.push_back(c);
            }
        }
    }
    Raw("\"");
    return *this;
}

JsonWriter& JsonWriter::Value(double number) {
    Separate();
    // JSON has no way to write NaN or infinity.
    if (!std::isfinite(number)) {
        Raw("null");
        return *this;
    }
    char buffer[32];
    // Nine significant digits are enough to restore any float; a double may lose its last digits.
    std::snprintf(buffer, sizeof buffer, "%.9g", number);
    Raw(buffer);
    return *this;
}

JsonWriter& JsonWriter::Value(long long number) {
    Separate();
    Raw(std::to_string(number));
    return *this;
}

JsonWriter& JsonWriter::Value(unsigned long long number) {
    Separate();
    Raw(std::to_string(number));
    return *this;
}

JsonWriter& JsonWriter::Value(bool flag) {
    Separate();
    Raw(flag ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::Value(Vec3 v) {
    BeginArray();
    Value(v.x).Value(v.y).Value(v.z);
    return EndArray();
}

JsonWriter& JsonWriter::Value(Color c) {
    BeginArray();
    Value(c.r).Value(c.g).Value(c.b).Value(c.a);
    return EndArray();
}

JsonWriter& JsonWriter::Value(const Rect& r) {
    BeginArray();
    Value(r.x).Value(r.y).Value(r.width).Value(r.height);
    return EndArray();
}
