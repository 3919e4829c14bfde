// The page's build of the game as a program for Node: headless runs only (a seeded game, or
// --replay FILE --headless), over the files of the machine. The score service's verifiers play
// the page's replays with it: the same simulation, compiled as the page's is.
#include "app/App.h"
#include "scenes/Game.h"

int main(int argc, char** argv) {
    auto noWindow = [](const Options&, std::string& error) -> std::unique_ptr<Backend> {
        error = "the page's build under Node has no window: add --headless";
        return nullptr;
    };
    return RunApp(argc, argv, noWindow, InstallGame);
}
