#pragma once
#include <string>
#include <vector>

enum class LogLevel { Info, Warning, Error };
const char* LevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

// Info, warning and error lines: printed to standard error, kept for the frame's trace, and kept
// whole for tests that read them back.
class Log {
  public:
    void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
    void Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }
    void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }
    void Write(LogLevel level, std::string text);

    void SetEcho(bool value) { echo = value; }
    const std::vector<LogLine>& All() const { return all; }
    const std::vector<LogLine>& ThisFrame() const { return thisFrame; }
    void BeginFrame() { thisFrame.clear(); }
    bool Contains(LogLevel level, const std::string& part) const;

  private:
    bool echo = true;
    std::vector<LogLine> all;
    std::vector<LogLine> thisFrame;
};
