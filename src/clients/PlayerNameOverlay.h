#pragma once
// The screen on which the player gives the name the online boards show: a title, the name as it
// is typed, and "OK" and "Keep" under it. Keys type into it on the desktop; where the platform
// has a text field of its own (the page, for a phone's keyboard) that field edits it. Return or
// "OK" takes the name, Escape or "Keep" leaves the name as it was. It takes all input while shown.
#include "engine/Gui.h"
#include "engine/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class World;

class PlayerNameOverlay {
  public:
    explicit PlayerNameOverlay(World& world);

    // Opens with the current name; done gets the name taken, or none when the player kept it.
    void Ask(std::string current, std::function<void(std::optional<std::string>)> done);
    bool IsShown() const { return shown; }

    void OnFrame();
    void OnGui();

    // As many characters as the boards keep.
    static constexpr size_t MaxCharacters = 20;

  private:
    void Edit(std::string text);
    void Close(std::optional<std::string> taken);
    Rect FieldRect() const;
    Rect OkRect() const;
    Rect KeepRect() const;

    World& world;
    std::shared_ptr<Texture> backdrop;
    bool shown = false;
    std::string text;
    std::function<void(std::optional<std::string>)> done;
};
