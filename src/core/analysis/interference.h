#pragma once
#include <vector>

#include "core/analysis/detector.h"
#include "core/model/scene.h"
#include "core/trace/trace.h"

namespace lf {

// The cells of a line sensor: `pixels` cells of width cellW across `size` mm,
// cell 0 starting at -size/2.
struct SensorGrid {
    double size = 0;
    int pixels = 0;
    double cellW = 0;
};

// The field samples of one detector, whatever the fringe density: the groups
// lighting it (each one source at one wavelength) share them by their power,
// each taking eight a cell at least.
constexpr int kFieldSampleBudget = 2000000;

// The spectrum bin of a wavelength on the axis of `stats`, or -1 off the axis.
int spectrumBin(const DetStats& stats, double wavelengthNm);

// Sums the coherent hits as waves, beam by beam, into the profiles and the
// spectrum of `stats`, and sets its coherent, beams, visibility and power
// (the summed cell powers plus `incoherentPower`). Each beam is cut into
// sheets that tile the sensor without overlap; only different sheets
// interfere, so light is moved between cells, never made. Every hit's source
// must be in the scene; the groups share `sampleBudget` field samples.
void addCoherentHits(const std::vector<const DetHit*>& hits, const Scene& scene, const SensorGrid& grid,
                     double incoherentPower, DetStats& stats, int sampleBudget = kFieldSampleBudget);

}  // namespace lf
