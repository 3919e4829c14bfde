#pragma once
// Which frames a window draws when nobody plays: every one in play; while the world is paused only
// those in which something happened (an event, the pause itself) and a couple a second besides;
// none while the window is hidden. A frame that is not drawn waits for an event instead.
class IdleFrames {
  public:
    struct Frame {
        bool hidden = false;        // minimised or hidden: nobody can see it
        bool paused = false;        // the world stands still
        bool eventsArrived = false; // the player, the window or the system did something
    };

    bool DrawThisFrame(const Frame& frame);
    // How long the loop may wait for an event after a frame it did not draw.
    double WaitAfterUndrawnFrame() const { return lastHidden ? HiddenWait : PausedWait; }

    // Paused and untouched, every other frame is drawn after this wait: two frames a second.
    static constexpr double PausedWait = 0.5;
    static constexpr double HiddenWait = 0.25;

  private:
    bool lastPaused = false;
    bool lastDrawn = true;
    bool lastHidden = false;
};
