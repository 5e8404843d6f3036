/*
 * Turns a source's spectrum settings into the wavelengths to trace and the share of power each
 * carries, and a wavelength into a display colour. A continuous spectrum is cut into runs at the
 * scene's dichroic band edges, each run into cells, and each cell gets the integral of the
 * relative density as its weight. The weights are then normalised to sum to 1, so the density
 * functions only have to be right relative to each other within one source. Single and line
 * sources skip the cells and share their power equally.
 */
#include "core/model/spectrum.h"

#include <algorithm>
#include <cmath>

namespace lf {

namespace {

struct SpectralLine {
    double centre, sigma, amplitude;
};

// Relative black-body radiance, λ in nm; the exponent is capped to keep it finite.
double planck(double lambda, double kelvin) {
    constexpr double c2 = 1.4388e7;  // second radiation constant, nm·K
    const double x = 1000 / lambda;  // x⁵ by multiplication: this runs for every fill step of a dispersed spectrum
    // Without the cap a cold source at a short wavelength would give exp(...) = infinity, and the
    // Tungsten ratio in spectralDensity could become 0/0.
    return x * x * x * x * x / (std::exp(std::min(c2 / (lambda * kelvin), 600.0)) - 1);
}

// Beyond six sigma a line counts as zero, which skips the exp; the step there is only about 1.5e-8
// of the amplitude.
double gaussianLine(double lambda, const SpectralLine& l) {
    const double t = (lambda - l.centre) / l.sigma;
    return std::fabs(t) < 6 ? l.amplitude * std::exp(-0.5 * t * t) : 0;
}

// Fraunhofer absorption lines of the solar spectrum: Ca H and K, Hδ, G band, Hβ, Mg b,
// Fe, Na D, Hα and the telluric O2 bands, with depths that read well on the bench.
const SpectralLine kSolarLines[] = {
    {393.4, 0.9, 0.8},   {396.8, 0.9, 0.8},  {410.2, 0.4, 0.45}, {430.8, 0.6, 0.6},
    {486.1, 0.4, 0.65},  {517.3, 0.5, 0.55}, {527, 0.35, 0.4},   {589.3, 0.5, 0.6},
    {656.3, 0.45, 0.65}, {686.7, 0.8, 0.6},  {759.4, 1.2, 0.75},
};

// Deuterium lamp continuum (relative), with the Balmer lines added separately.
const double kDeuteriumNm[] = {185, 200, 215, 250, 300, 350, 400, 450, 500, 560, 600, 640, 700, 900};
// Pairs with kDeuteriumNm by index, so both tables need the same length.
const double kDeuteriumValue[] = {0.5, 0.9, 1.0, 0.75, 0.42, 0.22, 0.12, 0.07, 0.06, 0.07, 0.09, 0.07, 0.05, 0.03};
const SpectralLine kDeuteriumLines[] = {{656.1, 0.5, 2.5}, {486, 0.5, 0.8}, {433.9, 0.5, 0.25}};

// Compact fluorescent lamp: mercury lines and the rare-earth phosphor bands.
const SpectralLine kCflLines[] = {
    {404.7, 0.6, 0.25}, {435.8, 0.6, 1.0}, {546.1, 0.6, 0.9}, {577, 0.6, 0.2}, {579.1, 0.6, 0.2}, {487.7, 2, 0.45},
    {542.5, 2, 1.3},    {548, 1.5, 0.5},   {585, 2.5, 0.35},  {592, 2, 0.3},   {599, 2, 0.35},    {611.6, 1.8, 2.0},
    {620, 2.5, 0.45},   {631, 1.5, 0.3},   {650, 2, 0.08},    {707, 2.5, 0.2}, {450, 25, 0.12},
};

// Interpolates linearly between table points and holds the end values outside them: 275 nm lies
// halfway from 250 to 300, giving 0.75 + 0.5 * (0.42 - 0.75) = 0.585.
double deuteriumContinuum(double lambda) {
    constexpr int n = sizeof kDeuteriumNm / sizeof kDeuteriumNm[0];
    if (lambda <= kDeuteriumNm[0]) return kDeuteriumValue[0];
    if (lambda > kDeuteriumNm[n - 1]) return kDeuteriumValue[n - 1];
    for (int i = 1; i < n; ++i)
        if (lambda <= kDeuteriumNm[i]) {
            const double f = (lambda - kDeuteriumNm[i - 1]) / (kDeuteriumNm[i] - kDeuteriumNm[i - 1]);
            return kDeuteriumValue[i - 1] + f * (kDeuteriumValue[i] - kDeuteriumValue[i - 1]);
        }
    return kDeuteriumValue[n - 1];
}

template <size_t N>
double sumLines(double lambda, const SpectralLine (&lines)[N]) {
    double s = 0;
    for (const SpectralLine& l : lines) s += gaussianLine(lambda, l);
    return s;
}

// Nearest integer with halves away from zero.
int nearestInt(double x) { return int(std::lround(x)); }

}  // namespace

// Relies on the enum's order: every kind after Lines counts as continuous.
bool continuousSpectrum(const Element& e) { return e.specKind > SpectrumKind::Lines; }

double spectralDensity(const Element& e, double lambda) {
    switch (e.specKind) {
        case SpectrumKind::Sunlight: {
            double d = planck(lambda, 5778) / 0.22143234915403331;       // normalised at 500 nm
            if (lambda < 400) d *= std::max(0.0, (lambda - 295) / 105);  // atmospheric UV cut-off
            // The lines are absorption depths here, so overlapping ones could sum past 1; the
            // clamp keeps the density from going negative.
            return d * std::max(0.0, 1 - sumLines(lambda, kSolarLines));
        }
        case SpectrumKind::Tungsten: return planck(lambda, e.colorTemp) / planck(700, e.colorTemp);
        case SpectrumKind::Deuterium: return deuteriumContinuum(lambda) + sumLines(lambda, kDeuteriumLines);
        // The small floor keeps the gaps between the lamp's lines from being completely dark.
        case SpectrumKind::Cfl: return 0.01 + sumLines(lambda, kCflLines);
        case SpectrumKind::Single:
        case SpectrumKind::Lines:
        case SpectrumKind::Flat: break;
    }
    return 1;
}

std::vector<double> cellRuns(const Scene* scene, const Element& e) {
    const double a = e.bbMin, b = e.bbMax;
    std::vector<double> edges{a, b};
    if (scene) {
        for (const Element& d : scene->elements) {
            if (d.type != ElemType::Dichroic) continue;
            for (const Band& band : d.bands)
                for (double edge : {band.lo, band.hi})
                    if (edge > a + 0.5 && edge < b - 0.5) edges.push_back(edge);
        }
    }
    std::sort(edges.begin(), edges.end());
    std::vector<double> kept{edges.front()};
    // Edges are compared with the last one kept, which is why they are sorted first: 520 and 520.3
    // become the single edge 520, so no sliver of a run arises.
    for (size_t i = 1; i < edges.size(); ++i)
        if (edges[i] > kept.back() + 0.5) kept.push_back(edges[i]);
    // A band of 0.5 nm or less loses its far end in the merge, yet a run needs two edges.
    if (kept.size() < 2) kept.push_back(b);
    kept.back() = b;
    return kept;
}

SpectralCells spectralCells(const Scene* scene, const Element& e) { return spectralCells(e, cellRuns(scene, e)); }

SpectralCells spectralCells(const Element& e, const std::vector<double>& runs) {
    const double W = e.bbMax - e.bbMin;
    SpectralCells cells;
    const int N = std::max(2, int(e.bbSamples));
    for (size_t run = 0; run + 1 < runs.size(); ++run) {
        const double l = runs[run], r = runs[run + 1];
        // Cells are shared out by run width, at least one each: 420 to 680 nm with 7 samples and
        // an edge at 520 gives 7 * 100 / 260 = 2.7, so 3 cells, then 4.
        const int n = std::max(1, nearestInt(N * (r - l) / W));
        for (int i = 0; i < n; ++i) {
            const double lo = l + i * (r - l) / n, hi = l + (i + 1) * (r - l) / n;
            // Midpoint sampling in steps of 0.1 nm or less, so that spectral lines with sigmas of
            // a few tenths of a nanometre are not stepped over.
            const int m = std::max(8, int(std::ceil((hi - lo) / 0.1)));
            double sum = 0;
            for (int j = 0; j < m; ++j) sum += spectralDensity(e, lo + (j + 0.5) * (hi - lo) / m);
            cells.lo.push_back(lo);
            cells.hi.push_back(hi);
            cells.mid.push_back((lo + hi) / 2);
            cells.weight.push_back(sum / m * (hi - lo));
            cells.breakAfter.push_back(i == n - 1 && run + 2 < runs.size());
        }
    }
    for (double w : cells.weight) cells.total += w;
    // Written as a negation so that a NaN total also falls back to equal weights, as a zero one
    // does, for example sunlight wholly below 295 nm.
    if (!(cells.total > 0)) {
        for (double& w : cells.weight) w = 1.0 / double(cells.weight.size());
        return cells;
    }
    // Dark cells keep a share of kDarkShare so that they are still traced; the
    // lit cells give that up between them, or the source would emit more
    // than its power.
    constexpr double kDarkShare = 1e-7;
    double dark = 0, lit = 0;
    for (double& w : cells.weight) {
        w /= cells.total;
        if (w < kDarkShare) dark += kDarkShare;
        else lit += w;
    }
    if (dark == 0) return cells;
    const double litScale = (1 - dark) / lit;
    // The weights are still unscaled when compared, so the same cells count as dark as in the loop
    // above and the sum stays 1.
    for (double& w : cells.weight) w = w < kDarkShare ? kDarkShare : w * litScale;
    return cells;
}

void sourceSamples(const Element& e, std::vector<double>& wavelengths, std::vector<double>& weights) {
    wavelengths.clear();
    weights.clear();
    if (continuousSpectrum(e)) {
        // With no scene the band stays one run, not cut at dichroic edges.
        SpectralCells cells = spectralCells(nullptr, e);
        wavelengths = std::move(cells.mid);
        weights = std::move(cells.weight);
        return;
    }
    // A Lines source with an empty list falls back to its single wavelength.
    if (e.specKind == SpectrumKind::Lines && !e.lines.empty()) wavelengths = e.lines;
    else wavelengths.push_back(e.wavelength);
    weights.assign(wavelengths.size(), 1.0 / double(wavelengths.size()));
}

void wavelengthToRGB(double l, float* rgb) {
    double r = 0, g = 0, b = 0;
    if (l < 380) {
        r = 0.55;
        g = 0.25;
        b = 0.85;
    } else if (l < 420) {
        // Violet fades towards 380 nm: at 400 nm f = 0.45 + 0.55 * 20 / 40 = 0.725, and it reaches
        // 1 at 420, where the next branch takes over without a jump.
        const double f = 0.45 + 0.55 * (l - 380) / 40;
        r = f * (440 - l) / 60;
        b = f;
    } else if (l < 440) {
        r = (440 - l) / 60;
        b = 1;
    } else if (l < 490) {
        g = (l - 440) / 50;
        b = 1;
    } else if (l < 510) {
        g = 1;
        b = (510 - l) / 20;
    } else if (l < 580) {
        r = (l - 510) / 70;
        g = 1;
    } else if (l < 645) {
        r = 1;
        g = (645 - l) / 65;
    } else if (l <= 700) {
        r = 1;
    } else if (l <= 780) {
        r = 0.45 + 0.55 * (780 - l) / 80;
    } else {
        r = 0.75;
        g = 0.2;
        b = 0.2;
    }
    rgb[0] = float(r);
    rgb[1] = float(g);
    rgb[2] = float(b);
}

}  // namespace lf
