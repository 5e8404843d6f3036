#pragma once
#include <string>
#include <vector>

#include "core/align/kind_tolerances.h"
#include "core/align/tolerance_summary.h"
#include "core/model/scene.h"
#include "core/sweep/sweep_job.h"
#include "ui/panels/panel_look.h"

// What the "Tolerance" window runs and shows: every element turned and
// placed at random by its kind's tolerance, many times over, and the spread
// of the chosen figures of one detector with the share of runs that pass.
struct TolerancePanelState {
    bool open = false;
    std::vector<lf::KindTolerance> kinds;  // each kind met on a bench, kept while others come and go
    int detectorId = 0;
    std::vector<std::string> figures{"power_mW", "centroid_mm"};
    std::string passRules;  // "Detector 1.power_mW>0.9", several joined by ";"
    int runs = 200;
    int seed = 1;

    lf::SweepJob job;
    int detectorRun = 0;  // what the running or last run read
    std::vector<std::string> figuresRun;
    uint64_t runsAsked = 0;
    bool summarized = false;  // the last run finished and `summary` holds it
    lf::ToleranceSummary summary;
    lf::SweepTable result;
    std::string message;  // why the last Run did not start or has no summary
};

// The window's contents: the tolerance of each kind on the bench, the
// detector, figures and pass rules, the runs and seed, Run and Cancel with
// the progress while the runs are traced on a worker thread, then each
// figure's histogram and spread and the yield. The caller begins and ends the window.
void tolerancePanel(const lf::Scene& scene, TolerancePanelState& state, const lf::SweepOptions& options,
                    const PanelLook& look);
