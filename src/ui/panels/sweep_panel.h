#pragma once
#include <string>
#include <vector>

#include "core/model/element_fields.h"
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
    bool rangeSet = false;   // From and To have had a first range about the bench's value
    std::string error;       // why the last Run did not start
};

// A point of the plot to set on the bench.
struct SweepApply {
    bool apply = false;
    int elementId = 0;
    std::string field;
    double value = 0;
};

// The numeric fields an element of this kind has, which a sweep can vary.
std::vector<lf::FieldInfo> sweepableFields(lf::ElemType type);

// A first range for a field now at `value`: a few degrees for an angle, a
// tenth of the value either side otherwise, kept within the field's range.
void sweepRange(const lf::FieldInfo& field, double value, double& from, double& to);

// The window's contents: the setup, Run and Cancel with the progress while
// the points are traced on a worker thread, and the plot. Lengths show in
// inches when `inches` is set. The caller begins and ends the window.
SweepApply sweepPanel(const lf::Scene& scene, SweepPanelState& state, const lf::SweepOptions& options,
                      const PanelLook& look, bool inches);
