#pragma once
#include <cstdio>

#include "app/startup_paths.h"

// "sweep FILE --vary Name.field=start:stop:step [--vary ...] [--shard i/N] [--out OUT.csv|OUT.json]".
CommandLine parseSweepCommand(int argc, const char* const* argv);

// Traces every point of the grid (or of one shard) and writes one row of
// figures per point, as CSV or JSON, to the output file or standard output.
int runSweepCommand(const CommandLine& cl, std::FILE* out, std::FILE* err);
