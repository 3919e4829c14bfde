#pragma once
// The window backend as a module of its own (kelpira-window.so): only a run with a window loads
// SDL, OpenGL, OpenAL and FreeType's rasteriser.
#include "engine/Backend.h"
#include "engine/Options.h"

#include <memory>
#include <string>

struct WindowModule {
    // As CreateDesktopBackend.
    std::unique_ptr<Backend> (*create)(const Options& options, std::string& error);

    static constexpr const char* FileName = "kelpira-window.so";
    static constexpr const char* EntryName = "kelpiraWindowModule";
};
