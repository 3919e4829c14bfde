#include "platform/App.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/online/ScoresServiceChoice.h"
#include "shell/Game.h"

int main(int argc, char** argv) {
    return RunApp(argc, argv, CreateDesktopBackend, [](World& world, const Options& options) {
        InstallGame(world, options);
        InstallScoresClient(world, options);
    });
}
