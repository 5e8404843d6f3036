#pragma once
#include <cstdio>

#include "app/shell/startup_paths.h"

// The --check-files report: the folders, each asset file, and a trace of
// example 0. Returns the exit code: 0 when everything is in order, else 1.
int checkFiles(const StartupPaths& paths, std::FILE* out);
