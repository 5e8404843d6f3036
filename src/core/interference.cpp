#include "core/interference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

#include "core/polarization.h"
#include "core/spectrum.h"

namespace lf {
namespace {

constexpr double kTwoPi = 6.283185307179586;
// Field samples per group stay below this, whatever the fringe density.
constexpr int kSampleBudget = 2000000;
// Pairs whose coherence factor exp(-r^2) falls below 1e-6 are skipped;
// ln(1e6) = 13.8155..., so beyond this r^2 no exp is needed to know it.
constexpr double kCoherenceCutoffR2 = 13.8156;
// Up to this many segments in one cell, pair overlaps are cached per cell.
constexpr int kPairCacheMax = 32;

// A piece of one beam's wavefront across the sensor.
struct Seg {
    double lo = 0, hi = 0;
    double power = 0;
    double opl0 = 0, slope0 = 0;
    double opl1 = 0, slope1 = 0;
    bool linear = true;
    Jones jones;
    double w0 = 1, w1 = 1;
};

// All beams of one source at one wavelength; they interfere with each other.
struct Group {
    std::vector<Seg> segs;
    double wavelength = 0;
    Coherency coherency;
    double coherenceLen = 1;
};

// One wave at a sample point; `seg` indexes the cell's segment list.
struct Wave {
    double a;
    double L;
    int seg;
};

using WlKey = long long;
using BeamKey = std::tuple<int32_t, WlKey, uint64_t>;
using GroupKey = std::pair<int32_t, WlKey>;

WlKey wavelengthKey(double nm) { return std::llround(nm * 1000.0); }

// A segment whose path length follows one ray's tilt across [lo, hi].
Seg flatSeg(const DetHit& h, double lo, double hi, double power) {
    Seg s;
    s.lo = lo;
    s.hi = hi;
    s.power = power;
    s.opl0 = h.opl + (lo - h.pos) * h.oplSlope;
    s.opl1 = h.opl + (hi - h.pos) * h.oplSlope;
    s.slope0 = s.slope1 = h.oplSlope;
    s.jones = h.jones;
    return s;
}

void addFlatIfWide(const DetHit& h, double a, double b, double power, std::vector<Seg>& out) {
    double lo = std::min(a, b), hi = std::max(a, b);
    if (hi - lo > 1e-12) out.push_back(flatSeg(h, lo, hi, power));
}

// Wavefront segments of a run of rays with consecutive fan indices; each
// ray's power is shared by the segments on either side of it.
void addRun(const std::vector<const DetHit*>& run, double cellW, std::vector<Seg>& out) {
    if (run.size() == 1) {
        const DetHit& h = *run[0];
        out.push_back(flatSeg(h, h.pos - cellW / 2, h.pos + cellW / 2, h.power));
        return;
    }
    for (size_t j = 0; j + 1 < run.size(); ++j) {
        const DetHit& a = *run[j];
        const DetHit& b = *run[j + 1];
        double power = (a.power + b.power) / 2;
        if (std::fabs(b.pos - a.pos) < 0.02 * cellW) {
            // Rays landing on almost one point: a narrow flat piece between them.
            double m = (a.pos + b.pos) / 2;
            addFlatIfWide(a, m - 0.01 * cellW, m + 0.01 * cellW, power, out);
            continue;
        }
        const DetHit& l = a.pos < b.pos ? a : b;
        const DetHit& r = a.pos < b.pos ? b : a;
        Seg s;
        s.lo = l.pos;
        s.hi = r.pos;
        s.power = power;
        s.opl0 = l.opl;
        s.slope0 = l.oplSlope;
        s.opl1 = r.opl;
        s.slope1 = r.oplSlope;
        s.linear = false;
        s.jones = l.jones;
        s.w0 = l.power;
        s.w1 = r.power;
        out.push_back(s);
    }
    const DetHit& h0 = *run[0];
    const DetHit& h1 = *run[1];
    const DetHit& hn = *run[run.size() - 1];
    const DetHit& hm = *run[run.size() - 2];
    addFlatIfWide(h0, h0.pos, h0.pos + (h0.pos - h1.pos) / 2, h0.power / 2, out);
    addFlatIfWide(hn, hn.pos, hn.pos + (hn.pos - hm.pos) / 2, hn.power / 2, out);
}

// Path length at parameter t along a segment.
double pathAt(const Seg& s, double t) {
    if (s.linear) return s.opl0 + (s.opl1 - s.opl0) * t;
    double w = s.hi - s.lo, t2 = t * t, t3 = t2 * t;
    return (t3 - 2 * t2 + t) * w * s.slope0 + (2 * t3 - 3 * t2 + 1) * s.opl0 + (3 * t2 - 2 * t3) * s.opl1 +
           (t3 - t2) * w * s.slope1;
}

// Sub-samples per cell: eight on the finest fringe the group can form,
// within the sample budget.
int subSamples(const Group& g, const SensorGrid& grid) {
    double smax = -std::numeric_limits<double>::infinity();
    double smin = std::numeric_limits<double>::infinity();
    for (const Seg& s : g.segs) {
        smax = std::max({smax, s.slope0, s.slope1});
        smin = std::min({smin, s.slope0, s.slope1});
    }
    double lambdaMm = 1e-6 * g.wavelength;
    double n = std::ceil((smax - smin) * grid.cellW / (lambdaMm * 0.125));
    int cap = kSampleBudget / grid.pixels;
    if (cap <= 8 || !(n > 7)) return 8;
    return n < cap ? static_cast<int>(n) : cap;
}

// Segment indices listed per cell, as offsets into one array.
struct CellLists {
    std::vector<int> start;  // pixels + 1 entries
    std::vector<int> segs;
};

CellLists buildCellLists(const std::vector<Seg>& segs, const SensorGrid& grid) {
    CellLists lists;
    lists.start.assign(grid.pixels + 1, 0);
    std::vector<std::pair<int, int>> range(segs.size(), {0, -1});
    for (size_t i = 0; i < segs.size(); ++i) {
        double first = std::max(0.0, std::floor((segs[i].lo + grid.size / 2) / grid.cellW));
        double last = std::min(grid.pixels - 1.0, std::floor((segs[i].hi + grid.size / 2) / grid.cellW));
        if (!(first <= last)) continue;
        range[i] = {static_cast<int>(first), static_cast<int>(last)};
        for (int c = range[i].first; c <= range[i].second; ++c) ++lists.start[c + 1];
    }
    for (int c = 0; c < grid.pixels; ++c) lists.start[c + 1] += lists.start[c];
    lists.segs.resize(lists.start[grid.pixels]);
    std::vector<int> fill(lists.start.begin(), lists.start.end() - 1);
    for (size_t i = 0; i < segs.size(); ++i)
        for (int c = range[i].first; c <= range[i].second; ++c) lists.segs[fill[c]++] = static_cast<int>(i);
    return lists;
}

// Field sums of one group over one cell: interfering power and plain power.
struct CellPower {
    double coh = 0, inc = 0;
};

class CellSampler {
public:
    CellSampler(const Group& g, const SensorGrid& grid, int sub)
        : g_(g), grid_(grid), sub_(sub), k_(kTwoPi / (1e-6 * g.wavelength)) {}

    CellPower sample(int cell, const int* list, int count) {
        list_ = list;
        count_ = count;
        cached_ = count <= kPairCacheMax;
        if (cached_) {
            known_.assign(static_cast<size_t>(count) * count, 0);
            overlaps_.resize(static_cast<size_t>(count) * count);
        }
        double sumI = 0, sumI0 = 0;
        for (int j = 0; j < sub_; ++j) {
            collectWaves(((j + 0.5) / sub_ + cell) * grid_.cellW - grid_.size / 2);
            double i0 = 0;
            for (const Wave& w : waves_) i0 += w.a * w.a;
            double intensity = i0 + crossSum();
            sumI += intensity > 0 ? intensity : 0;
            sumI0 += i0;
        }
        return {sumI / sub_ * grid_.cellW, sumI0 / sub_ * grid_.cellW};
    }

private:
    // Polarization overlap of two listed segments, computed once per cell.
    cplx overlap(int i, int j) {
        const Jones& ji = g_.segs[list_[i]].jones;
        const Jones& jj = g_.segs[list_[j]].jones;
        if (!cached_) return traceJCJ(ji, g_.coherency, jj);
        size_t at = static_cast<size_t>(i) * count_ + j;
        if (!known_[at]) {
            overlaps_[at] = traceJCJ(ji, g_.coherency, jj);
            known_[at] = 1;
        }
        return overlaps_[at];
    }

    void collectWaves(double x) {
        waves_.clear();
        for (int i = 0; i < count_; ++i) {
            const Seg& s = g_.segs[list_[i]];
            if (!(s.lo <= x && x < s.hi)) continue;
            double w = s.hi - s.lo;
            double t = (x - s.lo) / w;
            double a2 = (s.power / w) * 2 * ((1 - t) * s.w0 + t * s.w1) / (s.w0 + s.w1);
            waves_.push_back({a2 > 0 ? std::sqrt(a2) : 0, pathAt(s, t), i});
        }
    }

    double crossSum() {
        double x = 0;
        for (size_t i = 0; i < waves_.size(); ++i) {
            for (size_t j = i + 1; j < waves_.size(); ++j) {
                double dL = waves_[i].L - waves_[j].L;
                double r = dL / g_.coherenceLen;
                if (!(r * r <= kCoherenceCutoffR2)) continue;
                double gamma = std::exp(-r * r);
                if (gamma < 1e-6) continue;
                cplx z = overlap(waves_[i].seg, waves_[j].seg);
                double phase = k_ * dL;
                x += 2 * waves_[i].a * waves_[j].a * gamma * (z.real() * std::cos(phase) - z.imag() * std::sin(phase));
            }
        }
        return x;
    }

    const Group& g_;
    const SensorGrid& grid_;
    int sub_;
    double k_;
    const int* list_ = nullptr;
    int count_ = 0;
    bool cached_ = false;
    std::vector<Wave> waves_;  // reused across sub-samples
    std::vector<char> known_;
    std::vector<cplx> overlaps_;
};

}  // namespace

int spectrumBin(const DetStats& stats, double wavelengthNm) {
    // The axis is closed at the top: the longest line sits exactly on specMax.
    if (wavelengthNm == stats.specMax) return 599;
    double bin = std::floor((wavelengthNm - stats.specMin) / (stats.specMax - stats.specMin) * 600);
    return bin >= 0 && bin < 600 ? static_cast<int>(bin) : -1;
}

void addCoherentHits(const std::vector<const DetHit*>& hits, const Scene& scene, const SensorGrid& grid,
                     double incoherentPower, DetStats& stats) {
    stats.coherent = true;

    // Beams: one source, one wavelength, one path.
    std::map<BeamKey, std::vector<const DetHit*>> beams;
    for (const DetHit* h : hits) beams[{h->source, wavelengthKey(h->wavelength), h->pathKey}].push_back(h);
    std::map<GroupKey, int> beamCount;
    for (const auto& [key, list] : beams) {
        int n = ++beamCount[{std::get<0>(key), std::get<1>(key)}];
        stats.beams = std::max(stats.beams, n);
    }

    // Wavefront segments, gathered per group.
    std::map<GroupKey, Group> groups;
    std::vector<const DetHit*> sorted;
    for (const auto& [key, list] : beams) {
        const Element* source = scene.find(std::get<0>(key));
        if (!source) continue;
        Group& g = groups[{std::get<0>(key), std::get<1>(key)}];
        g.wavelength = list.front()->wavelength;
        g.coherency = sourceCoherency(*source);
        g.coherenceLen = source->coherenceLen;

        sorted = list;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const DetHit* a, const DetHit* b) { return a->rayIndex < b->rayIndex; });
        size_t begin = 0;
        for (size_t i = 1; i <= sorted.size(); ++i) {
            if (i < sorted.size() && sorted[i]->rayIndex == int64_t{sorted[i - 1]->rayIndex} + 1) continue;
            addRun(std::vector<const DetHit*>(sorted.begin() + begin, sorted.begin() + i), grid.cellW, g.segs);
            begin = i;
        }
    }

    // Sample every lit cell and book its power.
    std::vector<double> coh(grid.pixels, 0.0), inc(grid.pixels, 0.0);
    for (const auto& [key, g] : groups) {
        if (g.segs.empty()) continue;
        CellLists lists = buildCellLists(g.segs, grid);
        CellSampler sampler(g, grid, subSamples(g, grid));
        float rgb[3];
        wavelengthToRGB(g.wavelength, rgb);
        int bin = spectrumBin(stats, g.wavelength);
        for (int c = 0; c < grid.pixels; ++c) {
            int count = lists.start[c + 1] - lists.start[c];
            if (count == 0) continue;
            CellPower p = sampler.sample(c, lists.segs.data() + lists.start[c], count);
            float q = static_cast<float>(p.coh);
            if (bin >= 0) stats.spectrum[bin] += q;
            coh[c] += p.coh;
            inc[c] += p.inc;
            stats.profile[c] += q;
            stats.profileR[c] += rgb[0] * q;
            stats.profileG[c] += rgb[1] * q;
            stats.profileB[c] += rgb[2] * q;
        }
    }

    // Totals and fringe visibility over the well-lit cells.
    double total = 0, incMax = 0;
    for (int c = 0; c < grid.pixels; ++c) {
        total += coh[c];
        incMax = std::max(incMax, inc[c]);
    }
    stats.power = total + incoherentPower;
    double rmin = 1e30, rmax = 0;
    for (int c = 0; c < grid.pixels; ++c) {
        if (!(inc[c] > 0.2 * incMax)) continue;
        double r = coh[c] / inc[c];
        rmin = std::min(rmin, r);
        rmax = std::max(rmax, r);
    }
    if (rmax > 0) stats.visibility = (rmax - rmin) / (rmax + rmin);
}

}  // namespace lf
