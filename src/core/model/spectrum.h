#pragma once
#include <vector>

#include "core/model/scene.h"

namespace lf {

// The cells a continuous source is cut into, one traced wavelength per cell.
struct SpectralCells {
    std::vector<double> lo, hi, mid, weight;
    std::vector<bool> breakAfter;
    double total = 0;
};

bool continuousSpectrum(const Element& e);
double spectralDensity(const Element& e, double wavelengthNm);
// The edges of the runs a continuous source's band is cut into: its ends and
// the scene's dichroic band edges inside it (scene may be null).
std::vector<double> cellRuns(const Scene* scene, const Element& source);
SpectralCells spectralCells(const Scene* scene, const Element& source);
SpectralCells spectralCells(const Element& source, const std::vector<double>& runs);
void sourceSamples(const Element& source, std::vector<double>& wavelengths, std::vector<double>& weights);
void wavelengthToRGB(double wavelengthNm, float* rgb);

}  // namespace lf
