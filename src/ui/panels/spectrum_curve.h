#pragma once
#include <vector>

// What a detector's spectrum plot shows, bin by bin, in mW per nm.
//
// The analysis books a continuous spectrum in fine wavelength steps, so its
// bins hold a whole number of steps each and alternate between neighbouring
// counts: drawn as they are, they make a comb. Stretches of light that run on
// over a nanometre or more are therefore smoothed into one curve; isolated
// bins (laser lines, a few discrete wavelengths), and bins standing far above
// the curve around them, stay lines.
struct SpectrumCurve {
    std::vector<double> continuum;  // smoothed, 0 outside continuous stretches
    std::vector<double> lines;      // narrow lines at their own bins, 0 elsewhere
};

// bins: power per bin (mW) over specMin..specMax nm.
SpectrumCurve spectrumCurve(const std::vector<float>& bins, double specMin, double specMax);

// The highest density the curve shows, for the plot's scale.
double curvePeak(const SpectrumCurve& curve);
