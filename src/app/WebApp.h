#pragma once
#include "app/App.h"

// The game in a page. The store's folder is first loaded from the browser's IndexedDB, then the
// app runs one step per browser frame, and every committed write to the store is saved back at
// the end of its frame. A browser that refuses storage gets a store for this visit only, and one
// console line says so. Words from the page address (?args=--seed%201) are added to the command
// line. installServices, once the store is open, may put in another game-services client; it is
// told whether the page's server says its score service is behind the page's origin (its
// /deployment.json, which the deployment's proxy serves).
// Returns at once; the browser then drives the run.
using PageServicesInstaller = std::function<void(World& world, const Options& options, bool scoresHere)>;
int RunInBrowser(const GameInstaller& install, const PageServicesInstaller& installServices);
