/*
 * Exports the desktop backend's factory under an unmangled C name.
 */
#include "platform/desktop/WindowModule.h"

#include "platform/desktop/DesktopBackend.h"

extern "C" const WindowModule kelpiraWindowModule{&CreateDesktopBackend};
