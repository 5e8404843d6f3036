#pragma once
#include <cstdio>

#include "app/shell/startup_paths.h"

#include "core/model/scene.h"

// "sweep FILE --vary Name.field=start:stop:step [--vary ...] [--shard i/N]
// [--out OUT.csv|OUT.json] [--strict]".
CommandLine parseSweepCommand(int argc, const char* const* argv);

// Traces every point of the grid (or of one shard) of the loaded bench and
// writes one row of figures per point, as CSV or JSON, to the output file or
// standard output.
int runSweepCommand(const CommandLine& cl, const lf::Scene& scene, std::FILE* out, std::FILE* err);
