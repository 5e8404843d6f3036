#pragma once
#include <cstdio>

#include "app/shell/startup_paths.h"

#include "core/model/scene.h"

// "sensitivity", "aim" or "tolerance".
bool isAlignCommand(const char* word);

// "sensitivity FILE --detector NAME --figure NAME [--by AMOUNT] [--json]",
// "aim FILE --mirror NAME --at TARGET [--mirror NAME --at TARGET] [--out FILE]",
// "tolerance FILE --tol Name.field=amount [--tol ...] [--runs N] [--seed S]
// [--shard i/N] [--out OUT.csv|OUT.json] [--pass Detector.figure>value] [--json]".
CommandLine parseAlignCommand(int argc, const char* const* argv);

// Answers a parsed alignment command on the loaded bench; the exit code.
int runAlignCommand(const CommandLine& cl, const lf::Scene& scene, std::FILE* out, std::FILE* err);
