/*
 * Offers one call per JSON element, returning the writer so that calls chain. The overloads funnel
 * into a few that write text, and the result is complete JSON only once the containers are closed.
 */
#pragma once
// A small streaming JSON writer: keys and values in order, commas and escapes taken care of.
#include "engine/Color.h"
#include "engine/Math.h"

#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
  public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);

    JsonWriter& Value(std::string_view text);
    // Without this overload a string literal would turn into bool, a conversion C++ prefers to
    // building a string_view.
    JsonWriter& Value(const char* text) { return Value(std::string_view(text)); }
    JsonWriter& Value(double number);
    JsonWriter& Value(float number) { return Value(static_cast<double>(number)); }
    JsonWriter& Value(int number) { return Value(static_cast<long long>(number)); }
    JsonWriter& Value(long long number);
    JsonWriter& Value(unsigned long long number);
    JsonWriter& Value(unsigned number) { return Value(static_cast<unsigned long long>(number)); }
    JsonWriter& Value(unsigned long number) { return Value(static_cast<unsigned long long>(number)); }
    JsonWriter& Value(bool flag);
    JsonWriter& Value(Vec3 v);
    JsonWriter& Value(Color c);
    JsonWriter& Value(const Rect& r);

    template <class T> JsonWriter& Field(std::string_view key, const T& value) {
        return Key(key).Value(value);
    }

    const std::string& Text() const { return text; }
    void Clear() {
        text.clear();
        needsComma.clear();
    }

  private:
    void Separate();
    // Adds neither comma nor escapes: pieces must already be valid JSON.
    void Raw(std::string_view piece) { text.append(piece); }

    std::string text;
    // One entry per open container, innermost last; true once it holds an item.
    std::vector<bool> needsComma;
    bool afterKey = false;
};
