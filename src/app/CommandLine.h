#pragma once
#include "engine/Options.h"

#include <optional>
#include <string>

// The largest --size side taken; the desktop backend also refuses what the GL driver cannot draw.
constexpr int MaxScreenSide = 8192;

const char* Usage();

// Parses argv; on a bad argument, error holds one line that says what is wrong.
std::optional<Options> ParseCommandLine(int argc, const char* const* argv, std::string& error);

// --data-dir, else DIR/data of --demo DIR, else $KELPIRA_DATA_DIR, else $XDG_DATA_HOME/kelpira,
// else ~/.local/share/kelpira.
std::string ResolveDataDir(const Options& options);
