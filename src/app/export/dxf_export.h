#pragma once
// The bench as a DXF drawing for the workshop: 1:1 in millimetres, one layer
// per kind of line (core/report/bench_drawing.h), each declared with its
// colour in the drawing's layer table.
#include <string>

#include "core/report/bench_drawing.h"

// The drawing's bytes, for the file writer and for tests.
bool renderDxf(const lf::BenchDrawing& drawing, std::string& bytes, std::string* error);
// Writes the drawing; the file is replaced atomically, and on failure nothing
// is written and `error` says why.
bool exportDxf(const std::string& path, const lf::BenchDrawing& drawing, std::string* error);
// Whether a file name asks for a DXF (any case).
bool isDxfPath(const std::string& path);
