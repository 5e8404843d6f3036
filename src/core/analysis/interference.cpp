#include "core/analysis/interference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

#include "core/model/polarization.h"
#include "core/model/spectrum.h"

namespace lf {
namespace {

constexpr double kTwoPi = 6.283185307179586;
// Pairs whose coherence factor exp(-r^2) falls below 1e-6 are skipped;
// ln(1e6) = 13.8155..., so beyond this r^2 no exp is needed to know it.
constexpr double kCoherenceCutoffR2 = 13.8156;
// Up to this many segments in one cell, pair overlaps are cached per cell.
constexpr int kPairCacheMax = 32;

// The stretch of the sensor one ray (or one cluster of merged rays) lights,
// evenly, with a path length that follows the ray's tilt. The segments of
// one sheet tile the sensor without overlap.
struct Seg {
    double lo = 0, hi = 0;
    double power = 0;
    double pos = 0, opl = 0, slope = 0;
    Jones jones;
    int sheet = 0;
    int32_t firstRay = 0, lastRay = 0;  // the fan indices of the sheet's rays

    double pathAt(double x) const { return opl + (x - pos) * slope; }
    // The power landing in [x0, x1); a segment of no width is a point.
    double share(double x0, double x1) const {
        if (!(hi > lo)) return x0 <= lo && lo < x1 ? power : 0;
        double overlap = std::min(hi, x1) - std::max(lo, x0);
        return overlap > 0 ? power * overlap / (hi - lo) : 0;
    }
};

// All beams of one source at one wavelength; they interfere with each other.
struct Group {
    std::vector<std::vector<const DetHit*>> beams;  // each sorted by fan index
    std::vector<Seg> segs;
    int sheets = 0;
    double wavelength = 0;
    double power = 0;  // of all its hits
    Coherency coherency;
    double coherenceLen = 1;
};

using WlKey = long long;
using BeamKey = std::tuple<int32_t, WlKey, uint64_t>;
using GroupKey = std::pair<int32_t, WlKey>;

WlKey wavelengthKey(double nm) { return std::llround(nm * 1000.0); }

// Rays landing within one sample of the first of them, merged: their summed
// power at their power-weighted mean position, path length and tilt.
struct Cluster {
    double anchor = 0;  // the first ray's position, which decides folds
    double lo = 0, hi = 0;
    double power = 0, pos = 0, opl = 0, slope = 0;
    const DetHit* first = nullptr;
    int32_t firstRay = 0, lastRay = 0;

    explicit Cluster(const DetHit& h)
        : anchor(h.pos), lo(h.pos), hi(h.pos), first(&h), firstRay(h.rayIndex), lastRay(h.rayIndex) {
        add(h);
    }
    void add(const DetHit& h) {
        lo = std::min(lo, h.pos);
        hi = std::max(hi, h.pos);
        firstRay = std::min(firstRay, h.rayIndex);
        lastRay = std::max(lastRay, h.rayIndex);
        sumW_ += h.power;
        sumPos_ += h.power * h.pos;
        sumOpl_ += h.power * h.opl;
        sumSlope_ += h.power * h.oplSlope;
        power = sumW_;
        if (sumW_ > 0) {
            pos = sumPos_ / sumW_;
            opl = sumOpl_ / sumW_;
            slope = sumSlope_ / sumW_;
        } else {
            pos = first->pos;
            opl = first->opl;
            slope = first->oplSlope;
        }
    }

private:
    double sumW_ = 0, sumPos_ = 0, sumOpl_ = 0, sumSlope_ = 0;
};

Seg segOf(const Cluster& c, double lo, double hi, int sheet) {
    Seg s;
    s.lo = std::min(lo, hi);
    s.hi = std::max(lo, hi);
    s.power = c.power;
    s.pos = c.pos;
    s.opl = c.opl;
    s.slope = c.slope;
    s.jones = c.first->jones;
    s.sheet = sheet;
    s.firstRay = c.firstRay;
    s.lastRay = c.lastRay;
    return s;
}

// One sheet: each cluster lights half-way to its neighbours, the end ones as
// far outward as inward. A lone cluster lights the stretch its rays span.
void addSheet(const std::vector<Cluster>& sheet, int id, std::vector<Seg>& out) {
    const size_t begin = out.size();
    if (sheet.size() == 1) out.push_back(segOf(sheet[0], sheet[0].lo, sheet[0].hi, id));
    for (size_t j = 0; sheet.size() > 1 && j < sheet.size(); ++j) {
        double before = j > 0 ? (sheet[j - 1].pos - sheet[j].pos) / 2 : -(sheet[j + 1].pos - sheet[j].pos) / 2;
        double after = j + 1 < sheet.size() ? (sheet[j + 1].pos - sheet[j].pos) / 2 : -before;
        out.push_back(segOf(sheet[j], sheet[j].pos + before, sheet[j].pos + after, id));
    }
    int32_t firstRay = out[begin].firstRay, lastRay = out[begin].lastRay;
    for (size_t i = begin; i < out.size(); ++i) {
        firstRay = std::min(firstRay, out[i].firstRay);
        lastRay = std::max(lastRay, out[i].lastRay);
    }
    for (size_t i = begin; i < out.size(); ++i) {
        out[i].firstRay = firstRay;
        out[i].lastRay = lastRay;
    }
}

// Sheets of a run of rays with consecutive fan indices. Rays closer than one
// sample `dx` merge, since the sampling cannot tell them apart; the run splits
// where it folds back (a focus or caustic), so no sheet overlaps itself.
void addRun(const std::vector<const DetHit*>& run, double cellW, double dx, Group& g) {
    if (run.size() == 1) {
        const DetHit& h = *run[0];
        Cluster c(h);
        g.segs.push_back(segOf(c, h.pos - cellW / 2, h.pos + cellW / 2, g.sheets++));
        return;
    }
    std::vector<Cluster> clusters;
    for (const DetHit* h : run) {
        if (!clusters.empty() && std::fabs(h->pos - clusters.back().anchor) < dx) clusters.back().add(*h);
        else clusters.emplace_back(*h);
    }
    std::vector<Cluster> sheet;
    double direction = 0;
    for (const Cluster& c : clusters) {
        if (!sheet.empty()) {
            double step = c.anchor - sheet.back().anchor;
            if (direction != 0 && step * direction < 0) {
                addSheet(sheet, g.sheets++, g.segs);
                sheet.clear();
                direction = 0;
            } else {
                direction = step > 0 ? 1 : -1;
            }
        }
        sheet.push_back(c);
    }
    addSheet(sheet, g.sheets++, g.segs);
}

// The group's share of the detector's field samples, by its power; a lone
// group has them all. Groups of no power share alike.
int groupBudget(const Group& g, double totalPower, size_t groups, int budget) {
    if (groups == 1) return budget;
    double share = totalPower > 0 ? g.power / totalPower : 1.0 / static_cast<double>(groups);
    return static_cast<int>(budget * share);
}

// Sub-samples per cell: eight on the finest fringe the group can form,
// within the group's budget of field samples.
int subSamples(const Group& g, const SensorGrid& grid, int budget) {
    double smax = -std::numeric_limits<double>::infinity();
    double smin = std::numeric_limits<double>::infinity();
    for (const auto& beam : g.beams)
        for (const DetHit* h : beam) {
            smax = std::max(smax, h->oplSlope);
            smin = std::min(smin, h->oplSlope);
        }
    double lambdaMm = 1e-6 * g.wavelength;
    double n = std::ceil((smax - smin) * grid.cellW / (lambdaMm * 0.125));
    int cap = budget / grid.pixels;
    if (cap <= 8 || !(n > 7)) return 8;
    return n < cap ? static_cast<int>(n) : cap;
}

// Segment indices listed per cell, as offsets into one array; a cell's list
// keeps the segments' order.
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

// Interfering power and plain power found in one cell, and what sheets made
// of different rays of the fan add there by interfering with each other: that
// cross term and the largest value it could take.
struct CellPower {
    double coh = 0, inc = 0;
    double selfCross = 0, selfBound = 0;
};

// One sheet's light in one sample: its power there, and the path length and
// Jones matrix of the segment bringing most of it.
struct Wave {
    double power;
    double L;
    int seg;  // index into the cell's list
};

class CellSampler {
public:
    CellSampler(const Group& g, const SensorGrid& grid, int sub)
        : g_(g), grid_(grid), sub_(sub), k_(kTwoPi / (1e-6 * g.wavelength)) {}

    CellPower sample(int cell, const int* list, int count) {
        double x0 = cell * grid_.cellW - grid_.size / 2;
        double x1 = x0 + grid_.cellW;
        list_ = list;
        count_ = count;
        // A single sheet does not interfere with itself: its power is the plain sum.
        findSheets();
        if (sheetStart_.size() == 2) {
            double p = 0;
            for (int i = 0; i < count; ++i) p += seg(i).share(x0, x1);
            return {p, p, 0, 0};
        }
        cached_ = count <= kPairCacheMax;
        if (cached_) {
            known_.assign(static_cast<size_t>(count) * count, 0);
            overlaps_.resize(static_cast<size_t>(count) * count);
        }
        cursor_.assign(sheetStart_.begin(), sheetStart_.end() - 1);
        double dx = grid_.cellW / sub_;
        double sumI = 0, sumI0 = 0;
        selfCross_ = selfBound_ = 0;
        for (int j = 0; j < sub_; ++j) {
            double b0 = x0 + j * dx;
            double b1 = j + 1 < sub_ ? x0 + (j + 1) * dx : x1;
            collectWaves(b0, b1);
            double i0 = 0;
            for (const Wave& w : waves_) i0 += w.power;
            double intensity = i0 + crossSum();
            sumI += intensity > 0 ? intensity : 0;
            sumI0 += i0;
        }
        return {sumI, sumI0, selfCross_, selfBound_};
    }

private:
    const Seg& seg(int i) const { return g_.segs[list_[i]]; }

    // The list holds each sheet's segments together, in order along the sensor.
    void findSheets() {
        sheetStart_.clear();
        for (int i = 0; i < count_; ++i)
            if (i == 0 || seg(i).sheet != seg(i - 1).sheet) sheetStart_.push_back(i);
        sheetStart_.push_back(count_);
    }

    // Polarization overlap of two listed segments, computed once per cell.
    cplx overlap(int i, int j) {
        const Jones& ji = seg(i).jones;
        const Jones& jj = seg(j).jones;
        if (!cached_) return traceJCJ(ji, g_.coherency, jj);
        size_t at = static_cast<size_t>(i) * count_ + j;
        if (!known_[at]) {
            overlaps_[at] = traceJCJ(ji, g_.coherency, jj);
            known_[at] = 1;
        }
        return overlaps_[at];
    }

    // Each sheet's wave in the sample [b0, b1); samples come in order, so each
    // sheet's cursor only moves forward.
    void collectWaves(double b0, double b1) {
        waves_.clear();
        double mid = (b0 + b1) / 2;
        for (size_t s = 0; s + 1 < sheetStart_.size(); ++s) {
            int end = sheetStart_[s + 1];
            int& at = cursor_[s];
            while (at < end && (seg(at).hi > seg(at).lo ? seg(at).hi <= b0 : seg(at).lo < b0)) ++at;
            double power = 0, best = 0;
            int bestSeg = -1;
            for (int i = at; i < end && seg(i).lo < b1; ++i) {
                double p = seg(i).share(b0, b1);
                power += p;
                if (p > best) {
                    best = p;
                    bestSeg = i;
                }
            }
            if (bestSeg >= 0) waves_.push_back({power, seg(bestSeg).pathAt(mid), bestSeg});
        }
    }

    // Cross terms between sheets; by Cauchy-Schwarz each pair adds at most
    // the sum of its two powers.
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
                double envelope = 2 * std::sqrt(waves_[i].power * waves_[j].power) * gamma;
                double term = envelope * (z.real() * std::cos(phase) - z.imag() * std::sin(phase));
                x += term;
                const Seg& a = seg(waves_[i].seg);
                const Seg& b = seg(waves_[j].seg);
                if (a.lastRay < b.firstRay || b.lastRay < a.firstRay) {
                    selfCross_ += term;
                    selfBound_ += envelope * std::abs(z);
                }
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
    std::vector<int> sheetStart_;  // first list index of each sheet, then count
    std::vector<int> cursor_;
    std::vector<Wave> waves_;  // reused across sub-samples
    double selfCross_ = 0, selfBound_ = 0;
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
                     double incoherentPower, DetStats& stats, int sampleBudget) {
    stats.coherent = true;

    // Beams: one source, one wavelength, one path.
    std::map<BeamKey, std::vector<const DetHit*>> beams;
    for (const DetHit* h : hits) beams[{h->source, wavelengthKey(h->wavelength), h->pathKey}].push_back(h);
    std::map<GroupKey, int> beamCount;
    for (const auto& [key, list] : beams) {
        int n = ++beamCount[{std::get<0>(key), std::get<1>(key)}];
        stats.beams = std::max(stats.beams, n);
    }

    // Beams gathered per group, each in fan order.
    std::map<GroupKey, Group> groups;
    for (auto& [key, list] : beams) {
        const Element* source = scene.find(std::get<0>(key));
        if (!source) continue;
        Group& g = groups[{std::get<0>(key), std::get<1>(key)}];
        g.wavelength = list.front()->wavelength;
        g.coherency = sourceCoherency(*source);
        g.coherenceLen = source->coherenceLen;
        std::stable_sort(list.begin(), list.end(),
                         [](const DetHit* a, const DetHit* b) { return a->rayIndex < b->rayIndex; });
        for (const DetHit* h : list) g.power += h->power;
        g.beams.push_back(std::move(list));
    }
    double totalPower = 0;
    for (const auto& [key, g] : groups) totalPower += g.power;

    std::vector<double> coh(grid.pixels, 0.0), inc(grid.pixels, 0.0);
    for (auto& [key, g] : groups) {
        // Sheets of every run of consecutive fan indices.
        int sub = subSamples(g, grid, groupBudget(g, totalPower, groups.size(), sampleBudget));
        double dx = grid.cellW / sub;
        for (const auto& beam : g.beams) {
            size_t begin = 0;
            for (size_t i = 1; i <= beam.size(); ++i) {
                if (i < beam.size() && beam[i]->rayIndex == int64_t{beam[i - 1]->rayIndex} + 1) continue;
                addRun(std::vector<const DetHit*>(beam.begin() + begin, beam.begin() + i), grid.cellW, dx, g);
                begin = i;
            }
        }
        std::stable_sort(g.segs.begin(), g.segs.end(), [](const Seg& a, const Seg& b) {
            return a.sheet != b.sheet ? a.sheet < b.sheet : a.lo < b.lo;
        });

        // Sample every lit cell.
        CellLists lists = buildCellLists(g.segs, grid);
        CellSampler sampler(g, grid, sub);
        std::vector<CellPower> cells(grid.pixels);
        double selfCross = 0, selfBound = 0;
        for (int c = 0; c < grid.pixels; ++c) {
            int count = lists.start[c + 1] - lists.start[c];
            if (count == 0) continue;
            cells[c] = sampler.sample(c, lists.segs.data() + lists.start[c], count);
            selfCross += cells[c].selfCross;
            selfBound += cells[c].selfBound;
        }

        // Sheets made of different rays of the fan (the folds of one beam, the
        // parts of a beam cut apart by an element's edge) are pieces of one
        // wavefront: their fringes move its light but cannot change how much
        // arrives. Near a fold, or where a lone ray is spread over a cell, the
        // ray picture leaves a net cross term; take it back out in proportion
        // to where those sheets overlap. Copies made by a splitter share rays
        // and keep their full interference.
        if (selfBound > 0 && selfCross != 0) {
            for (CellPower& p : cells)
                if (p.selfBound > 0) p.coh = std::max(0.0, p.coh - selfCross * p.selfBound / selfBound);
        }

        // Book every lit cell.
        float rgb[3];
        wavelengthToRGB(g.wavelength, rgb);
        int bin = spectrumBin(stats, g.wavelength);
        for (int c = 0; c < grid.pixels; ++c) {
            const CellPower& p = cells[c];
            if (p.coh == 0 && p.inc == 0) continue;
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
