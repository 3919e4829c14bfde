#pragma once
#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Gui.h"

#include <memory>
#include <string>
#include <vector>

// What the desktop's own screens share (pause, quit, settings, the notice): while one is open the
// game stands still under a dimmed veil, and its menu answers the mouse, the keys and a gamepad.
class OverlayScreen : public Behaviour {
  public:
    OverlayScreen();

    AudioSource* ClickSound = nullptr; // authored: sounds as an item is chosen

    bool IsOpen() const { return open; }
    // The menu item that Return or the pad's A would choose.
    int Selected() const { return selected; }

  protected:
    // Pauses the world; closing lets it go on, unless it stood still already when this opened (a
    // screen opened over another).
    void Open();
    void Close();

    float Width() const;
    float Height() const;
    // What the texts are sized from: the height, in portrait the width, so that they fit across.
    float SizeBasis() const;
    void Veil();
    void Heading(const std::string& text, float top);
    void Line(const std::string& text, float top, float sizeDivisor = 30);
    // Items stacked from the top, one under another, each a finger high at least; in two columns
    // where one would run past the bottom. The index chosen in this pass (click, or Return/A on the
    // one selected with Up/Down), or -1.
    int Menu(const std::vector<std::string>& items, float top, float bottom = 0);
    // Moves the selection, as after a change of menu.
    void Select(int index) { selected = index; }
    // A click that chose nothing of the menu in this pass.
    bool ClickedBesideMenu() const { return clickedBeside; }
    // Left or Right (keys or the pad) went down: -1 left, +1 right, 0 neither.
    int SideStep() const;

  private:
    void Text(const std::string& text, Rect rect, const char* style, float size, Color color);
    Rect ItemRect(size_t index, size_t count, float top, float bottom) const;

    std::shared_ptr<Texture> veil;
    bool open = false;
    bool pausedByOpening = false;
    int selected = 0;
    bool clickedBeside = false;
    bool touchBegunOnMenu = false; // since the menu opened or the last lift
};
