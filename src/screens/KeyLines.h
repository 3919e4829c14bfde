#pragma once
#include "engine/KeyBindings.h"

#include <string>

// The desktop's lines that name keys, as the player has bound them. Made again only when the
// bindings change, so that a frame that draws them allocates nothing.
struct KeyLines {
    std::string play;     // the title's, under the play button
    std::string gameOver; // under "TAP TO PLAY AGAIN"
    std::string steering; // the first game's hint
    std::string pause;
    std::string quit;
    std::string settings;

    static const KeyLines& For(const KeyBindings& bindings);
    // An action's keys and pad button, as the controls page lists them: "LEFT / A / PAD LEFT".
    static std::string Bound(const KeyBindings& bindings, Action action);
};
