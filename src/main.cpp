#include "platform/App.h"
#include "platform/desktop/DesktopBackend.h"
#include "shell/Game.h"

int main(int argc, char** argv) {
    return RunApp(argc, argv, CreateDesktopBackend, InstallGame);
}
