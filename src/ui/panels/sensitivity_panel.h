#pragma once
#include <string>

#include "core/align/sensitivity.h"
#include "core/model/scene.h"

// What the "Sensitivity" window asks and shows: one figure of one detector,
// and how much each element's turn or shift moves it.
struct SensitivityPanelState {
    bool open = false;
    int detectorId = 0;
    std::string figure = "centroid_mm";
    double by = 0.1;  // the change of the figure each row names, in its unit
    bool computed = false;
    lf::SensitivityTable table;  // the last Compute's, once computed
    std::string error;           // why the last Compute gave no table
};

// The window's contents: detector, figure and change, Compute (which traces
// the bench turned and shifted element by element), then the rows, most
// effect first. The caller begins and ends the window.
void sensitivityPanel(const lf::Scene& scene, SensitivityPanelState& state, const lf::SensitivityOptions& options);
