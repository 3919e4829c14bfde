/*
 * Reads a script of timed input lines and plays it into Input as run time passes. Load checks and
 * reads the file, Parse turns its lines into events sorted by time, and Feed hands over those that
 * are due. The index next marks the first event not yet fed; it moves forward through the sorted
 * list, so each event is fed once until Parse starts over.
 */
#include "app/InputScript.h"

#include "engine/Input.h"
#include "engine/KeyBindings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// Summed frame times fall a little short: 0.1 added ten times gives 0.9999999999999999, and
// without this slack an event at 1 would come a frame late.
constexpr double TimeEpsilon = 1e-9;

// Expects a line that Parse has trimmed and found not to be blank or a comment. The branches for
// key and type use up the rest of the line and return at once; the others go on to the test for
// extra words.
std::optional<InputScript::Event> ParseLine(const std::string& line, std::string& why) {
    std::istringstream words(line);
    InputScript::Event event;
    std::string device, action;
    if (!(words >> event.time) || event.time < 0) {
        why = "expected a game time in seconds";
        return std::nullopt;
    }
    words >> device >> action;
    if (device == "key" && (action == "down" || action == "up")) {
        // The name is the whole rest of the line, so it may hold spaces. It is looked up here to
        // report a bad one with its line, and looked up again in Feed.
        std::string rest;
        std::getline(words >> std::ws, rest);
        if (KeyFromName(rest) == KeyCode::None) {
            why = "unknown key \"" + rest + "\"";
            return std::nullopt;
        }
        event.kind = action == "down" ? InputScript::Event::Kind::KeyDown : InputScript::Event::Kind::KeyUp;
        event.key = rest;
        return event;
    }
    if (device == "type") {
        // "type Ada Lovelace": the rest of the line, as typed on a keyboard.
        event.kind = InputScript::Event::Kind::Text;
        // The text is cut from the line and not from the stream, which has already taken its first
        // word as action. Spaces between words stay as written.
        event.key = line.substr(line.find("type") + 4);
        // With nothing but blanks left, the search gives npos and erase clears the whole text,
        // which the next test reports.
        event.key.erase(0, event.key.find_first_not_of(" \t"));
        if (event.key.empty()) {
            why = "expected type TEXT";
            return std::nullopt;
        }
        return event;
    }
    if (device == "touch" && (action == "down" || action == "move")) {
        if (!(words >> event.position.x >> event.position.y)) {
            why = "expected touch " + action + " X Y";
            return std::nullopt;
        }
        event.kind =
            action == "down" ? InputScript::Event::Kind::TouchDown : InputScript::Event::Kind::TouchMove;
    } else if (device == "touch" && action == "up") {
        event.kind = InputScript::Event::Kind::TouchUp;
    } else if (device == "focus" && action == "lost") {
        event.kind = InputScript::Event::Kind::FocusLost;
    } else {
        why = "expected key down|up NAME, touch down|move X Y, touch up, focus lost or type TEXT";
        return std::nullopt;
    }
    std::string extra;
    // Refuses a line such as "2 touch up 5", where the 5 would otherwise be ignored.
    if (words >> extra) {
        why = "unexpected \"" + extra + "\"";
        return std::nullopt;
    }
    return event;
}
} // namespace

bool InputScript::Parse(const std::string& text, std::string& error) {
    // Events gather here first, so a bad line leaves the events already held, and next, as they
    // were.
    std::vector<Event> parsed;
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the number matches the one an editor shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        // Also drops the carriage return of a file with Windows line ends, which would otherwise
        // stick to a key name.
        line.erase(line.find_last_not_of(" \t\r") + 1);
        std::string why;
        auto event = ParseLine(line, why);
        if (!event) {
            error = "line " + std::to_string(number) + ": " + why + ": " + line;
            return false;
        }
        parsed.push_back(*event);
    }
    // Stable, so that events with the same time keep their file order: a key's down written before
    // its up stays before it.
    std::stable_sort(parsed.begin(), parsed.end(), [](auto& a, auto& b) { return a.time < b.time; });
    events = std::move(parsed);
    next = 0;
    return true;
}

bool InputScript::Load(const std::string& path, std::string& error) {
    std::error_code ignored;
    // A path that does not exist passes both tests below and is reported when the open fails.
    auto status = std::filesystem::status(path, ignored);
    if (std::filesystem::is_directory(status)) {
        error = path + " is a folder, not a script";
        return false;
    }
    // A pipe with no writer would hold the start for ever, a device feed it without end.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = path + " is no regular file";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    // One byte more than the limit tells a script that is too long from one that just fits.
    std::string text(MaxBytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the fail and end bits, which is the normal case here, so
    // bad() is tested and gcount gives the length.
    if (file.bad()) {
        error = "cannot read " + path;
        return false;
    }
    text.resize(static_cast<size_t>(file.gcount()));
    if (text.size() > MaxBytes) {
        error =
            path + " is longer than " + std::to_string(MaxBytes >> 20) + " MiB, the most a script may hold";
        return false;
    }
    if (!Parse(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Several events may fall due in one call. The loop stops at the first that is not due, so it
// relies on time order: Add appends without sorting, and an event added with an earlier time than
// the one before it waits for that one.
void InputScript::Feed(double now, Input& input) {
    using Kind = Event::Kind;
    // Scripted touches are one finger.
    constexpr int Finger = 0;
    while (next < events.size() && events[next].time <= now + TimeEpsilon) {
        const Event& event = events[next++];
        switch (event.kind) {
        case Kind::KeyDown:
            // A script speaks of game keys; the settings bind the physical key that gives one.
            input.PressButton(KeyBindings::ButtonOf(KeyFromName(event.key)));
            input.KeyDown(KeyFromName(event.key));
            break;
        case Kind::KeyUp:
            input.KeyUp(KeyFromName(event.key));
            break;
        case Kind::TouchDown:
            input.TouchDown(Finger, event.position);
            break;
        case Kind::TouchMove:
            input.TouchMove(Finger, event.position);
            break;
        case Kind::TouchUp:
            input.TouchUp(Finger);
            break;
        case Kind::FocusLost:
            input.LoseFocus();
            break;
        case Kind::Text:
            input.TypeText(event.key);
            break;
        }
    }
}
