#include "platform/App.h"
#include "shell/Game.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/WebApp.h"

int main() {
    return RunInBrowser(InstallGame);
}
#else
#include "platform/desktop/DesktopBackend.h"
#include "platform/online/ScoresServiceChoice.h"

int main(int argc, char** argv) {
    return RunApp(argc, argv, CreateDesktopBackend, [](World& world, const Options& options) {
        InstallGame(world, options);
        InstallScoresClient(world, options);
    });
}
#endif
