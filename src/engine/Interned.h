#pragma once
// A name kept once per process and compared as an integer: object tags, material property names.
// Built from text, it compares equal to that text, so tags read as the strings they are.
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

class Interned {
  public:
    Interned() = default; // the empty name
    Interned(std::string_view text);
    Interned(const char* text) : Interned(std::string_view(text)) {}
    Interned(const std::string& text) : Interned(std::string_view(text)) {}

    uint32_t Id() const { return id; }
    const std::string& Text() const;
    operator const std::string&() const { return Text(); }

    friend bool operator==(Interned a, Interned b) { return a.id == b.id; }
    friend auto operator<=>(Interned a, Interned b) { return a.id <=> b.id; }
    friend bool operator==(Interned a, std::string_view text) { return a.Text() == text; }
    friend bool operator==(Interned a, const char* text) { return a.Text() == text; }
    friend bool operator==(Interned a, const std::string& text) { return a.Text() == text; }

  private:
    uint32_t id = 0;
};

std::ostream& operator<<(std::ostream& out, Interned name);
