#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

enum class LogLevel { Info, Warning, Error };
const char* LevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

// Control characters as escapes: text from files cannot move the terminal or forge a line.
std::string EscapeControls(const std::string& text);

// Info, warning and error lines: printed to standard error (escaped), kept for the frame's trace,
// and the latest ones kept whole for tests that read them back.
class Log {
  public:
    void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
    void Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }
    void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }
    void Write(LogLevel level, std::string text);

    void SetEcho(bool value) { echo = value; }
    // Info lines reach the terminal only when asked for; warnings and errors always do.
    void SetEchoInfo(bool value) { echoInfo = value; }
    // The last KeptLines lines; a long run does not grow.
    const std::deque<LogLine>& All() const { return all; }
    const std::vector<LogLine>& ThisFrame() const { return thisFrame; }
    void BeginFrame() { thisFrame.clear(); }
    bool Contains(LogLevel level, const std::string& part) const;

    static constexpr size_t KeptLines = 1000;

  private:
    bool echo = true;
    bool echoInfo = false;
    std::deque<LogLine> all;
    std::vector<LogLine> thisFrame;
};
