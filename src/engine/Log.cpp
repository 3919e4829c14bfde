/*
 * Formats log lines for the terminal and keeps them for reading back. Write prints the escaped
 * text but stores it raw, once in the frame's list, which grows until BeginFrame clears it, and
 * once in the capped history that Contains searches.
 */
#include "engine/Log.h"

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

std::string EscapeControls(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, so UTF-8 text survives; a newline becomes the four
        // characters \x0a.
        if (byte < 0x20 || byte == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

void Log::Write(LogLevel level, std::string text) {
    if (echo && (level != LogLevel::Info || echoInfo))
        std::fprintf(stderr, "kelpira: %s: %s\n", LevelName(level), EscapeControls(text).c_str());
    thisFrame.push_back({level, text});
    all.push_back({level, std::move(text)});
    if (all.size() > KeptLines)
        all.pop_front();
}

bool Log::Contains(LogLevel level, const std::string& part) const {
    for (auto& line : all)
        if (line.level == level && line.text.find(part) != std::string::npos)
            return true;
    return false;
}
