#pragma once
#include <string>

class World;

// One JSON object per frame: time, scene, game state, listed objects, camera, GUI calls, audio
// events and log lines of that frame. A write that fails (a full disk) ends the trace with every
// line written before it whole.
class Trace {
  public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // False, with the reason in error, when the file cannot be opened.
    bool Open(const std::string& path, std::string& error);
    void WriteFrame(World& world);
    // Writes what is pending; false, with the reason in error, if any write failed.
    bool Close(std::string& error);
    bool Failed() const { return !failure.empty(); }

  private:
    void Flush();

    int file = -1;
    std::string path;
    std::string pending;   // whole lines not yet written
    long long written = 0; // bytes of whole lines in the file
    std::string failure;
};
