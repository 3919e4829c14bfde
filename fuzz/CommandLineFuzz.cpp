// The command line on arbitrary arguments (NUL-separated): parsed, or refused with one line.
#include "app/CommandLine.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"kelpira"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    // The last word has no NUL after it, so it is added here. Empty input thus still passes one
    // empty argument.
    words.push_back(word);
    // The pointers lead into words, which must not change from here until parsing is done.
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    std::string error;
    auto options = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), error);
    bool refusedWithALine = !options && !error.empty();
    // Accepted options must have both sides from 1 to MaxScreenSide, finite seconds if given, and
    // never seconds and frames together.
    bool sound = options && options->size.width > 0 && options->size.height > 0 &&
                 options->size.width <= MaxScreenSide && options->size.height <= MaxScreenSide &&
                 (!options->seconds || std::isfinite(*options->seconds)) &&
                 !(options->seconds && options->frames);
    if (!refusedWithALine && !sound)
        __builtin_trap();
    return 0;
}
