#pragma once
#include <string>

#include "core/model/scene.h"
#include "core/sweep/sweep_job.h"
#include "ui/panels/panel_look.h"

// What the "Sweep" window sweeps and shows: one element field over a range,
// one detector figure plotted against it.
struct SweepSetup {
    int elementId = 0;
    std::string field = "angle";
    double from = 0, to = 0;
    int steps = 41;    // points, both ends included
    int detector = 0;  // position among the bench's detectors
    int figure = 0;    // index into detectorFigureNames()
};

struct SweepPanelState {
    bool open = false;
    SweepSetup setup;
    lf::SweepJob job;
    lf::SweepTable result;   // the last run's, once it has ended
    SweepSetup resultSetup;  // what that run swept
    int picked = -1;         // the plotted point chosen to apply, -1 for none
    std::string error;       // why the last Run did not start
};

// A point of the plot to set on the bench.
struct SweepApply {
    bool apply = false;
    int elementId = 0;
    std::string field;
    double value = 0;
};

// The window's contents: the setup, Run and Cancel with the progress while
// the points are traced on a worker thread, and the plot. The caller begins
// and ends the window.
SweepApply sweepPanel(const lf::Scene& scene, SweepPanelState& state, const lf::SweepOptions& options,
                      const PanelLook& look);
