#pragma once
// The state behind a Python Bench: the scene, its trace settings and the
// tracer's memory, kept together so repeated traces reuse that memory.
#include <mutex>
#include <string>

#include "core/analysis/bench_analysis.h"
#include "core/model/scene.h"
#include "core/sweep/sweep.h"
#include "core/trace/trace.h"

struct BenchObject {
    lf::Scene scene;
    lf::TraceSettings settings;
    bool interference = true;  // the program's window traces with it on
    lf::TraceWorkspace workspace;
    // Held while the scene or the workspace is in use, so that a trace
    // running without the interpreter lock never meets an edit.
    std::mutex busy;
};

// What one trace gives: the bench as traced, the rays and every reading.
struct TraceObject {
    lf::Scene scene;
    lf::BenchAnalysis analysis;
};

// Picture, print template and parts list, written as the command line does.
// False with a reason when the file cannot be written or the format is not
// known; built only where the program's export code is. A picture's style is
// "paper", "screen", or empty for its format's own (paper for SVG and PDF).
bool exportPicture(const TraceObject& t, const std::string& path, double pixelsPerMm, const std::string& style,
                   std::string& error);
bool exportTemplate(const TraceObject& t, const std::string& path, const std::string& paper, std::string& error);
bool exportsAvailable();
// The bench for a notebook, in paper style and at most about a page wide: an
// SVG drawn in millimetres, or a PNG.
bool renderNotebookPicture(const TraceObject& t, bool png, std::string& bytes, std::string& error);
