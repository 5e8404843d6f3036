#pragma once
// The bench as a STEP model for the workshop (core/report/bench_model.h): one
// assembly "Bench" holding the board and, under each element's name, its
// solids, written with OpenCASCADE when the build found it.
#include <string>

#include "core/report/bench_model.h"

// Whether this build writes STEP.
bool stepExportAvailable();
// Writes the model; the file is replaced whole, and on failure nothing is
// written and `error` says why.
bool exportStep(const std::string& path, const lf::BenchModel& model, std::string* error);
// Whether a file name asks for STEP (.step or .stp, any case).
bool isStepPath(const std::string& path);
