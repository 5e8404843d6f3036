#pragma once
#include <map>
#include <string>

#include "core/beam_path.h"
#include "core/detector.h"
#include "core/trace.h"

// The last trace of the bench and the analysis of its detectors, kept until
// the key (the scene text and everything else they depend on) changes.
struct TraceCache {
    lf::TraceSettings settings;
    lf::TraceResult result;
    lf::TraceWorkspace workspace;
    std::map<int, lf::DetStats> detStats;
    lf::BeamTrace beams;  // the Gaussian beam of every laser
    std::string key;
};
