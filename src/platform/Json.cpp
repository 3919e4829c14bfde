/*
 * Builds JSON text piece by piece, placing the commas itself. Each open object or array has an
 * entry in needsComma telling whether it already holds an element, and every value, key or opening
 * bracket passes through Separate first. Callers must pair each Begin with its End and give each
 * Key one value.
 */
#include "platform/Json.h"

#include <cmath>
#include <cstdio>

void JsonWriter::Separate() {
    // A value right after its key takes no comma. For {"a":1,"b":2} the key "a" finds the flag
    // false and sets it, 1 only clears afterKey, and the key "b" then writes the comma.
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
    // The key is written as a string value, so it gets the same comma and escaping; afterKey is
    // set only once that is done.
    Value(key);
    Raw(":");
    afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::Value(std::string_view value) {
    Separate();
    Raw("\"");
    for (char c : value) {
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
            // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, from
            // counting as control characters; they are copied unchanged.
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
    // JSON has no notation for infinities or NaN.
    if (!std::isfinite(number)) {
        Raw("null");
        return *this;
    }
    char buffer[32];
    // Nine significant digits are enough to read a float back exactly; a double may lose
    // precision.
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
