#pragma once
// The least world that shows a behaviour: headless, a fixed 1/60 s clock, injectable input,
// readable state, GUI calls, audio events and log lines.
#include "backends/headless/HeadlessBackend.h"
#include "clients/Store.h"
#include "engine/World.h"

#include <functional>
#include <string>
#include <vector>

class TestWorld {
  public:
    explicit TestWorld(ScreenSize screen = {1280, 720});

    GameObject& Create(std::string name, GameObject* parent = nullptr) {
        return world.Create(std::move(name), parent);
    }
    // Steps whole frames; the first frame is at game time 0.
    void Frames(int count) { world.RunFrames(static_cast<uint64_t>(count)); }
    // Steps frames until this much more game time has passed.
    void Advance(double seconds) { world.RunSeconds(seconds); }
    double Now() const { return world.GetClock().FrameTime(); }

    World& Engine() { return world; }
    Input& GetInput() { return world.GetInput(); }
    Log& GetLog() { return world.GetLog(); }
    Store& GetStore() { return world.GetStore(); }
    HeadlessBackend& Backend() { return backend; }

    // Scripted input, as a --input file would give it.
    void Script(const std::string& lines);
    // An input event for the next frame, fed where the backend's events go.
    void NextFrameInput(std::function<void(Input&)> event) { pendingInput.push_back(std::move(event)); }
    // The key down for one frame, then up, then one frame more for what it started.
    void Press(KeyCode key);
    // A finger down at the point (bottom-left origin) for one frame, then lifted, then one frame more.
    void Tap(Vec2 at);

  private:
    HeadlessBackend backend;
    Log log;
    Store store;
    World world;
    std::vector<std::function<void(Input&)>> pendingInput;
};

// Puts every game-wide field back to its process-start value, as a fresh process would have it.
void ResetGameWideFields();
