#pragma once
#include "app/Replay.h"
#include "engine/Backend.h"
#include "engine/Input.h"

// Plays a replay's frames through another backend: the recorded steps and input events reach the
// game in place of the real ones, and the screen is the recorded one. The real events go to a
// viewer's input of their own (pause, speed, stop); frames may be played without being drawn.
class ReplayBackend : public Backend {
  public:
    ReplayBackend(Backend& inner, const Replay& replay)
        : inner(inner), replay(replay), frames(replay.Frames()) {}

    ScreenSize Screen() const override { return replay.screen; }
    bool PollEvents(Input& input) override;
    double FrameDelta() override;
    AudioDevice& Audio() override { return inner.Audio(); }
    bool CanQuit() const override { return inner.CanQuit(); }
    bool CanVibrate() const override { return inner.CanVibrate(); }
    void Vibrate(int milliseconds) override { inner.Vibrate(milliseconds); }
    const TextMetrics* Text() const override { return inner.Text(); }
    bool IsFullscreen() const override { return inner.IsFullscreen(); }
    void SetFullscreen(bool value) override { inner.SetFullscreen(value); }
    ScreenSize WindowSize() const override { return inner.WindowSize(); }
    void SetSmoothEdges(SmoothEdgesMode mode) override { inner.SetSmoothEdges(mode); }

    void BeginRender() override;
    void DrawCamera(World& world, Camera& camera) override;
    void DrawGui(const std::vector<GuiCall>& calls) override;
    void EndRender() override;
    void Present(int targetFrameRate) override;
    uint64_t DrawCalls() const override { return inner.DrawCalls(); }
    bool HasPixels() const override { return inner.HasPixels(); }
    Image RenderCameraToImage(World& world, Camera& camera) override {
        return inner.RenderCameraToImage(world, camera);
    }
    Image ReadScreen(Rect rect) override { return inner.ReadScreen(rect); }

    // Frames played so far; every one of the replay's once Done.
    size_t FramesPlayed() const { return played; }
    bool Done() const { return played >= frames; }
    // Frames after this one are drawn (true) or only played.
    void SetDrawn(bool value) { drawn = value; }
    // The viewer's own input, polled from the real events while the game is played or held.
    const Input& Viewer() const { return viewer; }
    // A held frame: only the viewer's events are polled and the last picture is shown again;
    // false when the viewer closed the window.
    bool Hold();

  private:
    Backend& inner;
    const Replay& replay;
    Input viewer;
    size_t frames;
    size_t played = 0;
    size_t run = 0;     // the step run of the next frame
    uint32_t inRun = 0; // frames of it played
    size_t nextEvent = 0;
    bool drawn = true;
    bool quit = false;
};
