#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "core/analysis/detector.h"
#include "core/analysis/interference.h"
#include "core/model/scene.h"
#include "core/model/spectrum.h"

namespace lf {

// One sampled wavelength of a continuous-spectrum ray, spread later by the spectral fill.
struct Sample {
    int cell = 0;
    double pos = 0;
    double frac = 0;  // the ray's power per unit of spectral weight
    double loOff = 0, hiOff = 0;
};

// The samples of each ray, by (source id, ray key).
using SampleGroups = std::map<std::pair<int32_t, uint64_t>, std::vector<Sample>>;

// How light of one wavelength is booked: weights for the power, red, green and
// blue profiles, and its spectrum bin (-1 when off the axis).
struct Shade {
    std::array<double, 4> colour;
    int bin;
};

// Where a stretch of the sensor falls: the share of its power landing in the
// first cell, in each whole cell between, and in the last cell.
struct CellShares {
    int first = 0, last = -1;
    double head = 0, body = 0, tail = 0;
    double inside = 0;  // the share landing on the sensor
};

// A continuous source's cells and the fill steps computed for it so far.
struct SourceSpectrum {
    struct Step {
        double density;
        Shade shade;
    };
    const Element* source = nullptr;
    SpectralCells cells;
    std::map<std::tuple<double, double, int>, std::vector<Step>> steps;
};

// Books power spread evenly over stretches of the sensor into the profiles
// and the spectrum of `stats`. The profiles are kept as difference arrays, so
// a stretch costs the same however many cells it covers; finish() writes
// them out.
class Booker {
public:
    Booker(DetStats& stats, const SensorGrid& grid);

    void deposit(double lo, double hi, double wavelengthNm, double p);
    // Interpolates each continuous-spectrum ray between its sampled wavelengths.
    void spectralFill(const Scene& scene, SampleGroups& groups);
    // Writes the booked power into the profiles, which must still be zero.
    void finish();

private:
    Shade shadeOf(double wavelengthNm) const;
    CellShares place(double lo, double hi) const;
    void book(const CellShares& fp, const double* amount);
    void spread(int from, int to, double share, const double* amount);
    void addSpectrum(int bin, double p);
    void fillBetween(SourceSpectrum& spectrum, const Sample& a, const Sample& b, double wl0, double wl1);
    const std::vector<SourceSpectrum::Step>& stepTable(SourceSpectrum& spectrum, double wl0, double wl1, int n);

    DetStats& s_;
    const SensorGrid& g_;
    std::vector<double> diff_;  // four channels: power, red, green, blue
    std::vector<int> cover_;    // stretches starting minus stretches ended, per cell
};

}  // namespace lf
