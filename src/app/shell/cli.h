#pragma once
#include <cstdio>

#include "app/shell/startup_paths.h"

// Whether the parsed command line is answered without a window.
bool isWindowlessCommand(const CommandLine& cl);

// Answers --help, a usage error, trace, check and export. Returns the exit
// code: 0 on success, 1 for a file that cannot be read or written, 2 for bad
// usage, 3 for a bench check that found something.
int runWindowlessCommand(const CommandLine& cl, const StartupPaths& paths, std::FILE* out, std::FILE* err);
