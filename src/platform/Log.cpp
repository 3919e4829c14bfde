/*
 * Keeps each log line in two lists, one cleared at the start of a frame and one for the whole run,
 * and prints it unless echo is off.
 */
#include "platform/Log.h"

#include <cstdio>

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string text) {
    if (echo)
        std::fprintf(stderr, "kelpira: %s: %s\n", LevelName(level), text.c_str());
    // Copies the text here, as the next line moves it away.
    thisFrame.push_back({level, text});
    all.push_back({level, std::move(text)});
}

bool Log::Contains(LogLevel level, const std::string& part) const {
    for (auto& line : all)
        if (line.level == level && line.text.find(part) != std::string::npos)
            return true;
    return false;
}
