#pragma once
#include "platform/CommandLine.h"

#include <functional>
#include <memory>
#include <string>

class Backend;
class World;

// Makes the desktop backend, or returns null with the reason in error.
using BackendFactory = std::function<std::unique_ptr<Backend>(const Options&, std::string& error)>;
// Registers the game's scenes, templates and trace hooks.
using GameInstaller = std::function<void(World&, const Options&)>;

// The whole run: command line, backend, store, scripts, trace, frame loop. Returns the exit status.
int RunApp(int argc, const char* const* argv, const BackendFactory& desktop, const GameInstaller& install);
