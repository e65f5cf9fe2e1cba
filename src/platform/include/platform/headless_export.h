#pragma once

#include "platform/command_line.h"

namespace kurvix {

// Makes the picture of an export and writes it: the real window on Qt's offscreen
// platform, which needs no display, at the asked client size, "Plotta" (and
// "Grid On") through its own commands, then the file. Creates the application
// object itself; call it before any exists. Returns the exit status; a failure is
// one line on stderr naming the file and the reason.
int RunExport(const CommandLine& line);

}  // namespace kurvix
