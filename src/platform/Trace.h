#pragma once
#include <fstream>
#include <string>

class World;

// One JSON object per frame: time, scene, game state, listed objects, camera, GUI calls, audio
// events and log lines of that frame.
class Trace {
  public:
    // False, with the reason in error, when the file cannot be opened.
    bool Open(const std::string& path, std::string& error);
    void WriteFrame(World& world);

  private:
    std::ofstream file;
};
