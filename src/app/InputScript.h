#pragma once
// Scripted input for headless runs: one event a line, "<time in s> <event>", timed from the first
// frame with paused frames counted, so a script can pause a game and resume it.
#include "engine/Math.h"

#include <optional>
#include <string>
#include <vector>

class Input;

class InputScript {
  public:
    struct Event {
        enum class Kind { KeyDown, KeyUp, TouchDown, TouchMove, TouchUp, FocusLost, Text };
        double time = 0;
        Kind kind = Kind::KeyDown;
        std::string key; // or the text typed
        Vec2 position{0, 0};
    };

    // Parses the whole text; on a malformed line, error names its number and nothing is kept.
    bool Parse(const std::string& text, std::string& error);
    // Reads a regular file of at most MaxBytes and parses it.
    bool Load(const std::string& path, std::string& error);
    // Feeds every event due by this run time, in file order.
    void Feed(double now, Input& input);
    void Add(Event event) { events.push_back(std::move(event)); }
    bool Done() const { return next >= events.size(); }

    static constexpr size_t MaxBytes = 16 << 20;

  private:
    std::vector<Event> events;
    size_t next = 0;
};
