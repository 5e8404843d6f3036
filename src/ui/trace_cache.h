#pragma once
#include <string>
#include <vector>

#include "core/analysis/bench_analysis.h"
#include "core/check/bench_check.h"
#include "core/check/stray_light.h"
#include "core/trace/beam_placement.h"
#include "core/trace/trace.h"

// The last trace of the bench with the analysis of its detectors and the
// Gaussian beam of every laser, and the bench check, kept until the key (the
// scene text and everything else they depend on) changes.
struct TraceCache {
    lf::TraceSettings settings;
    lf::BenchAnalysis analysis;
    lf::TraceWorkspace workspace;
    std::vector<lf::BeamAxis> axes;    // every source's central ray: where elements go onto a beam
    std::vector<lf::CheckItem> check;  // what the bench check found in this trace
    // Beams above the threshold that leave the board or end on an optic; a
    // list of their own, so that the threshold can be tuned without the rest.
    std::vector<lf::CheckItem> strays;
    double strayThreshold_mW = lf::kStrayThreshold_mW;
    std::string strayKey;  // the key the strays were listed for; they wait while the mouse edits
    std::string key;
};
