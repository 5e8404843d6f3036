#include "ui/panels/spectrum_curve.h"

#include <algorithm>
#include <cmath>

namespace {

// The analysis fills a continuum in steps of at most 0.2 nm, so the lit bins
// of one continuous stretch are never further apart than that.
constexpr double kStepGapNm = 0.25;
// A lit stretch narrower than this, or of fewer lit bins, is a group of lines.
constexpr double kContinuumNm = 1.0;
constexpr int kContinuumBins = 4;
// The smoothing's standard deviation: 2 nm evens out the step counts on the
// widest axes; on narrow axes 2 % of the axis keeps bands their shape.
constexpr double kSmoothNm = 2.0;
constexpr double kSmoothAxisShare = 0.02;
constexpr double kSmoothMinBins = 1.5;
// Step counts make a lit bin at most a few times its neighbours' mean (six on
// a 20 nm axis, where one bin in six is lit); a line on a continuum stands far higher.
constexpr double kLineOverContinuum = 16;

struct Stretch {
    int first = 0, last = 0;
};

// Runs of lit bins, a run going on over gaps of at most maxStep - 1 dark bins.
std::vector<Stretch> litStretches(const std::vector<float>& bins, int maxStep) {
    std::vector<Stretch> out;
    const int n = int(bins.size());
    for (int i = 0; i < n; ++i) {
        if (!(bins[i] > 0)) continue;
        if (!out.empty() && i - out.back().last <= maxStep) out.back().last = i;
        else out.push_back({i, i});
    }
    return out;
}

// Weighted mean of the stretch's bins round i that are not lines, the kernel
// cut at the stretch's ends so a band keeps its level up to its edges.
double meanAround(const std::vector<float>& bins, const std::vector<char>& line, Stretch s, int i,
                  const std::vector<double>& kernel, bool leaveOut) {
    const int r = int(kernel.size()) - 1;
    double sum = 0, weight = 0;
    for (int j = std::max(s.first, i - r); j <= std::min(s.last, i + r); ++j) {
        if (line[j] || (leaveOut && j == i)) continue;
        const double k = kernel[std::abs(j - i)];
        sum += k * bins[j];
        weight += k;
    }
    return weight > 0 ? sum / weight : 0.0;
}

}  // namespace

SpectrumCurve spectrumCurve(const std::vector<float>& bins, double specMin, double specMax) {
    const int n = int(bins.size());
    SpectrumCurve curve;
    curve.continuum.assign(n, 0.0);
    curve.lines.assign(n, 0.0);
    const double bin = n > 0 ? (specMax - specMin) / n : 0.0;
    if (!(bin > 0)) return curve;

    const double sigma = std::max(kSmoothMinBins, std::min(kSmoothNm, kSmoothAxisShare * (specMax - specMin)) / bin);
    std::vector<double> kernel(size_t(std::ceil(3 * sigma)) + 1);
    for (size_t d = 0; d < kernel.size(); ++d) kernel[d] = std::exp(-0.5 * (double(d) / sigma) * (double(d) / sigma));

    std::vector<char> line(n, 0);
    for (Stretch s : litStretches(bins, int(kStepGapNm / bin) + 1)) {
        int lit = 0;
        for (int i = s.first; i <= s.last; ++i) lit += bins[i] > 0;
        const bool continuous = (s.last - s.first + 1) * bin >= kContinuumNm && lit >= kContinuumBins;
        // An end bin holds the light of half a gap beyond it: without that the
        // mean rises at the ends of a sparsely lit stretch.
        const int pad = continuous ? (s.last - s.first) / (lit - 1) / 2 : 0;
        s = {std::max(0, s.first - pad), std::min(n - 1, s.last + pad)};
        for (int i = s.first; i <= s.last; ++i)
            line[i] = bins[i] > 0 &&
                      (!continuous || bins[i] > kLineOverContinuum * meanAround(bins, line, s, i, kernel, true));
        if (!continuous) continue;
        for (int i = s.first; i <= s.last; ++i) curve.continuum[i] = meanAround(bins, line, s, i, kernel, false) / bin;
    }
    for (int i = 0; i < n; ++i)
        if (line[i]) curve.lines[i] = bins[i] / bin;
    return curve;
}

double curvePeak(const SpectrumCurve& curve) {
    double peak = 0;
    for (double v : curve.continuum) peak = std::max(peak, v);
    for (double v : curve.lines) peak = std::max(peak, v);
    return peak;
}
