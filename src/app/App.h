#pragma once
#include "app/CommandLine.h"

namespace app {

const char* Version();
// Runs the game with the given options; returns the process exit code.
int Run(const Options& options);
// True when no display is reachable (no X11 or Wayland display set).
bool NoDisplay();

}  // namespace app
