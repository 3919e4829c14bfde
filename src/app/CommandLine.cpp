/*
 * Turns the argument list into an Options value or one line of error text, and works out which
 * folder holds the saved data. ParseCommandLine walks the arguments once, sets a field for each
 * option and hands numbers and sizes to the small parsers at the top, which want the whole text to
 * match. Rules between options are tested after that walk, so their order on the command line does
 * not matter. On failure the partly filled Options is dropped. ResolveDataDir needs the finished
 * Options, as two of its choices come from there.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

// ParseCommandLine does not read this text: an option added there has to be written here by hand
// too.
const char* Usage() {
    return "usage: kelpira [--headless] [--size WxH] [--fullscreen] [--scene N] [--seed N] [--data-dir DIR]\n"
           "               [--touch] [--seconds S | --frames N] [--input FILE] [--trace FILE]\n"
           "               [--capture FILE] [--autoplay] [--short-games] [--screenshot-key] [--record N]\n"
           "               [--demo DIR] [--scores-url URL|local] [--save-replay FILE] [--replay FILE]\n"
           "               [--daily [YYYY-MM-DD]]\n"
           "               [--verbose] [--benchmark] [--help] [--version]\n";
}

namespace {
// Numbers on the command line are decimal: digits, a minus sign before them, a point between them.
// No hexadecimal, exponent, infinity or leading plus, whatever the parsing library would take.
bool IsDecimal(std::string_view text) {
    // Just one minus is taken off, so "--5" still has a minus among its digits and fails.
    if (text.starts_with('-'))
        text.remove_prefix(1);
    size_t point = text.find('.');
    // An empty part is no number, which refuses "-", "5." and ".5". In "1.2.3" the part after the
    // first point is "2.3", and its point is no digit.
    auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return point == std::string_view::npos ? digits(text)
                                           : digits(text.substr(0, point)) && digits(text.substr(point + 1));
}

// from_chars stops at the first character it cannot use, so the end test is what refuses "1.5" for
// a whole number: IsDecimal lets it through, but the parse stops at the point. A value too large
// for T is an error, and so is a minus sign when T is unsigned. out may be written even when the
// result is false, as with "12ab".
template <class T> bool ParseNumber(std::string_view text, T& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return IsDecimal(text) && error == std::errc() && end == text.data() + text.size();
}

// Not every C++ library has from_chars for floating point (the browser build's has not).
bool ParseNumber(std::string_view text, double& out) {
    if (!IsDecimal(text))
        return false;
    // strtod reads up to a terminating zero, which a string_view does not promise, hence the copy.
    std::string copy(text);
    char* end = nullptr;
    // A long enough row of digits overflows to infinity here and still counts as parsed; a caller
    // that needs a finite number has to test for it.
    out = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size();
}

// Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" leaves "720x2" for the
// height, which is no number. size may be half written when this returns false.
bool ParseSize(std::string_view text, ScreenSize& size) {
    auto x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    return ParseNumber(text.substr(0, x), size.width) && ParseNumber(text.substr(x + 1), size.height) &&
           size.width > 0 && size.height > 0 && size.width <= MaxScreenSide && size.height <= MaxScreenSide;
}
} // namespace

std::optional<Options> ParseCommandLine(int argc, const char* const* argv, std::string& error) {
    Options options;
    std::set<std::string_view> given;
    for (int i = 1; i < argc; ++i) {
        // -h becomes --help before the duplicate test, so the two together count as given twice.
        std::string_view arg = argv[i] == std::string_view("-h") ? "--help" : argv[i];
        // Given twice, one of the two would be dropped without a word.
        if (!given.insert(arg).second) {
            error = std::string(arg) + " is given twice";
            return std::nullopt;
        }
        // Takes the next argument as this option's value and moves i past it, so the loop does not
        // read it as an option. It is taken whatever it looks like: in "--scene -1" the -1 gets as
        // far as the range test and is refused there.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // Returns nullopt so that a branch can set the error and leave in one statement.
        auto bad = [&](std::string_view what, std::string_view got) {
            error = std::string(arg) + " expects " + std::string(what) + ", got \"" + std::string(got) + "\"";
            return std::nullopt;
        };
        std::string_view v;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--touch") {
            options.touch = true;
        } else if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--short-games") {
            options.shortGames = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--benchmark") {
            options.benchmark = true;
        } else if (arg == "--screenshot-key") {
            options.screenshotKey = true;
        } else if (arg == "--record") {
            if (!value(v))
                return std::nullopt;
            if (!ParseNumber(v, options.recordFrames) || options.recordFrames <= 0)
                return bad("a frame count above 0", v);
        } else if (arg == "--help") {
            // The walk goes on after this, so a bad argument behind --help still makes the parse
            // fail.
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--size") {
            if (!value(v))
                return std::nullopt;
            if (!ParseSize(v, options.size))
                return bad("WIDTHxHEIGHT, each side 1 to " + std::to_string(MaxScreenSide), v);
            options.sizeGiven = true;
        } else if (arg == "--scene") {
            if (!value(v))
                return std::nullopt;
            if (!ParseNumber(v, options.scene) || options.scene < 0)
                return bad("a build index", v);
        } else if (arg == "--seed") {
            // Unsigned with 64 bits: 18446744073709551615 is the largest seed taken, and one more
            // fails in ParseNumber.
            uint64_t seed = 0;
            if (!value(v))
                return std::nullopt;
            if (!ParseNumber(v, seed))
                return bad("a whole number", v);
            options.seed = seed;
        } else if (arg == "--seconds") {
            double seconds = 0;
            if (!value(v))
                return std::nullopt;
            if (!ParseNumber(v, seconds) || !std::isfinite(seconds) || seconds < 0)
                return bad("a finite number of seconds", v);
            options.seconds = seconds;
        } else if (arg == "--frames") {
            uint64_t frames = 0;
            if (!value(v))
                return std::nullopt;
            if (!ParseNumber(v, frames))
                return bad("a frame count", v);
            options.frames = frames;
        } else if (arg == "--data-dir" || arg == "--input" || arg == "--trace" || arg == "--capture" ||
                   arg == "--demo" || arg == "--save-replay" || arg == "--replay") {
            if (!value(v))
                return std::nullopt;
            if (v.empty())
                return bad("a path", v);
            // The last arm takes what the others do not name, which is --capture. A new option in
            // the condition above needs its own arm here, or its path lands in captureFile.
            std::string& target = arg == "--data-dir"      ? options.dataDir
                                  : arg == "--input"       ? options.inputFile
                                  : arg == "--trace"       ? options.traceFile
                                  : arg == "--demo"        ? options.demoDir
                                  : arg == "--save-replay" ? options.saveReplayFile
                                  : arg == "--replay"      ? options.replayFile
                                                           : options.captureFile;
            target = v;
        } else if (arg == "--daily") {
            // The day is optional: a next argument that is no option must be one.
            options.daily = UtcDate::Today();
            // Anything that does not start with two minus signs has to parse as the day, so a
            // stray word after --daily is an error. With --daily last or before another option,
            // today's date stays.
            if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--")) {
                v = argv[++i];
                options.daily = UtcDate::Parse(v);
                if (!options.daily)
                    return bad("a day as YYYY-MM-DD, 1970 to 9999", v);
            }
        } else if (arg == "--scores-url") {
            if (!value(v))
                return std::nullopt;
            if (v != "local" && !v.starts_with("http://") && !v.starts_with("https://"))
                return bad("an http:// or https:// address, or local", v);
            options.scoresUrl = v;
        } else {
            error = "unknown argument \"" + std::string(arg) + "\"";
            return std::nullopt;
        }
    }
    // These tests wait until all arguments are read, because either option of a pair may come
    // first.
    if (options.seconds && options.frames) {
        error = "--seconds and --frames exclude each other";
        return std::nullopt;
    }
    if (options.shortGames && !options.autoplay) {
        error = "--short-games is for the bot's games: it needs --autoplay";
        return std::nullopt;
    }
    if (options.headless && !options.captureFile.empty()) {
        error = "--capture needs a window: the headless backend has no pixels";
        return std::nullopt;
    }
    if (options.headless && !options.demoDir.empty()) {
        error = "--demo needs a window: the headless backend has no pixels";
        return std::nullopt;
    }
    // --short-games needs no place in this list: it gets past the test above only together with
    // --autoplay, which is refused here.
    if (!options.replayFile.empty() &&
        (options.autoplay || !options.inputFile.empty() || !options.demoDir.empty() || options.touch ||
         options.seed || options.scene != 0 || !options.saveReplayFile.empty() || options.daily)) {
        error = "--replay plays its own game: it takes no --autoplay, --input, --demo, --touch, --seed, "
                "--scene, --save-replay or --daily";
        return std::nullopt;
    }
    return options;
}

std::string ResolveDataDir(const Options& options) {
    if (!options.dataDir.empty())
        return options.dataDir;
    // The demo's bot keeps its scores out of the player's leaderboard.
    if (!options.demoDir.empty())
        return options.demoDir + "/data";
    // getenv gives null for a variable that is not set. The second test makes an empty one count
    // as unset too; without it an empty XDG_DATA_HOME would lead to "/kelpira" at the root.
    if (const char* dir = std::getenv("KELPIRA_DATA_DIR"); dir && *dir)
        return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/kelpira";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/kelpira";
    // With no home to go by, the folder is relative to the working directory.
    return ".kelpira";
}
