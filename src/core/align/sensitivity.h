#pragma once
// How much one detector figure moves when each element is turned or shifted:
// central differences on the traced bench, so that a person sees which
// element to align most carefully.
#include <string>
#include <vector>

#include "core/align/mount_errors.h"
#include "core/analysis/detector_figures.h"
#include "core/model/scene.h"
#include "core/trace/trace.h"

namespace lf {

struct SensitivityOptions {
    TraceSettings settings;
    bool interference = true;  // as the program's window traces
    double by = 0.1;           // the change of the figure, in its unit, each row says what moves it by
};

struct SensitivityRow {
    int elementId = 0;
    std::string element;
    Motion motion = Motion::Angle;
    double slope = 0;   // figure unit per mrad or per mm; NaN where the figure is lost within the step
    double effect = 0;  // |slope| times the typical mount error: what the rows are sorted by
    double needed = 0;  // mrad or mm that moves the figure by `by`; infinite for a slope of 0
};

struct SensitivityTable {
    std::string detector;
    const DetectorFigure* figure = nullptr;
    double value = 0;  // the figure as the bench stands
    double by = 0;
    std::vector<SensitivityRow> rows;  // most effect first; lost figures before all
};

// Turns (by kSensitivityTilt_mrad) and shifts (by kSensitivityShift_mm)
// every element both ways. False, with a reason, for a detector or figure the
// bench lacks, or a figure the detector does not read as the bench stands.
bool sensitivityTable(const Scene& scene, const std::string& detector, const std::string& figure,
                      const SensitivityOptions& options, SensitivityTable& out, std::string* error = nullptr);

constexpr double kSensitivityTilt_mrad = 0.01;
constexpr double kSensitivityShift_mm = 0.01;

// "Mirror 2 angle: 0.08 mrad moves the centroid by 0.1 mm"; each row on a line.
std::string sensitivityRowText(const SensitivityTable& table, const SensitivityRow& row);
std::string sensitivityText(const SensitivityTable& table);
std::string sensitivityJson(const SensitivityTable& table);

}  // namespace lf
