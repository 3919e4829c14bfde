/*
 * Exports CreateDesktopBackend in a table under an unmangled C name.
 */
#include "backends/desktop/WindowModule.h"

#include "backends/desktop/DesktopBackend.h"

extern "C" const WindowModule kelpiraWindowModule{&CreateDesktopBackend};
