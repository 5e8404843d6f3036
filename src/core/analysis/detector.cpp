#include "core/analysis/detector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "core/analysis/detector_booking.h"
#include "core/analysis/interference.h"
#include "core/base/units.h"
#include "core/model/polarization.h"

namespace lf {
namespace {

constexpr int kSpectrumBins = 600;

// Wavelength in hundredths of a nanometre, halves away from zero.
long long hundredths(double nm) { return std::llround(nm * 100.0); }

// Neighbours share source, wavelength and path and differ by one fan index.
using NeighbourKey = std::tuple<int32_t, long long, uint64_t, long long>;

NeighbourKey neighbourKey(const DetHit& h, long long rayIndex) {
    long long wl = h.cell >= 0 ? h.cell : 100000 + hundredths(h.wavelength);
    return {h.source, wl, h.pathKey, rayIndex};
}

// Hit positions by neighbour key; of equal keys the later hit wins.
class NeighbourMap {
public:
    explicit NeighbourMap(const std::vector<DetHit>& hits) {
        entries_.reserve(hits.size());
        for (const DetHit& h : hits) entries_.push_back({neighbourKey(h, h.rayIndex), h.pos});
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const Entry& a, const Entry& b) { return a.first < b.first; });
    }

    const double* find(const NeighbourKey& key) const {
        auto after = std::upper_bound(entries_.begin(), entries_.end(), key,
                                      [](const NeighbourKey& k, const Entry& e) { return k < e.first; });
        if (after == entries_.begin() || std::prev(after)->first != key) return nullptr;
        return &std::prev(after)->second;
    }

private:
    using Entry = std::pair<NeighbourKey, double>;
    std::vector<Entry> entries_;
};

struct WlRow {
    double wavelength = 0, power = 0, moment = 0;
};

// The spectrum axis covers every continuous source's band and every line, at least 20 nm.
void setSpectrumAxis(DetStats& s, const Scene& scene, const std::vector<DetHit>& hits) {
    double lo = 1e9, hi = -1e9;
    for (const DetHit& h : hits) {
        const Element* src = h.cell >= 0 ? scene.find(h.source) : nullptr;
        lo = std::min(lo, src ? src->bbMin : h.wavelength);
        hi = std::max(hi, src ? src->bbMax : h.wavelength);
    }
    if (hi - lo < 20) {
        double mid = (lo + hi) / 2;
        lo = mid - 10;
        hi = mid + 10;
    }
    s.specMin = lo;
    s.specMax = hi;
    s.spectrum.assign(kSpectrumBins, 0.0f);
}

// Footprint of a ray: half-way to its fan neighbours on either side, one cell
// wide when it has none.
std::pair<double, double> footprint(const NeighbourMap& neighbours, const DetHit& h, double cellW) {
    const double* prev = neighbours.find(neighbourKey(h, static_cast<long long>(h.rayIndex) - 1));
    const double* next = neighbours.find(neighbourKey(h, static_cast<long long>(h.rayIndex) + 1));
    if (!prev && !next) return {-cellW / 2, cellW / 2};
    double a = prev ? (*prev - h.pos) / 2 : 0;
    double b = next ? (*next - h.pos) / 2 : 0;
    if (!prev) a = -b;
    if (!next) b = -a;
    return {std::min({0.0, a, b}), std::max({0.0, a, b})};
}

// Clamped three-tap smoothing; it keeps the sum.
void smooth(std::vector<float>& v) {
    std::vector<float> old = v;
    int n = static_cast<int>(v.size());
    for (int i = 0; i < n; ++i)
        v[i] = 0.25f * old[std::max(i - 1, 0)] + 0.5f * old[i] + 0.25f * old[std::min(i + 1, n - 1)];
}

void setPeakAndFwhm(DetStats& s, const SensorGrid& g) {
    const std::vector<float>& p = s.profile;
    int peak = static_cast<int>(std::max_element(p.begin(), p.end()) - p.begin());
    s.peakIrradiance = p[peak] / g.cellW;
    float half = p[peak] * 0.5f;
    int left = peak, right = peak;
    while (left > 0 && p[left - 1] >= half) --left;
    while (right + 1 < g.pixels && p[right + 1] >= half) ++right;
    s.fwhm = (right - left + 1) * g.cellW;
}

// Stokes parameters from the summed coherency A = <|Ex|^2>, B = <|Ey|^2>, X + iY = <Ex Ey*>.
void setPolarization(DetStats& s, double A, double B, double X, double Y) {
    double s0 = A + B;
    if (!(s0 > 0)) return;
    s.polValid = true;
    s.s1 = (A - B) / s0;
    s.s2 = 2 * X / s0;
    s.s3 = -2 * Y / s0;
    double p = std::sqrt(s.s1 * s.s1 + s.s2 * s.s2 + s.s3 * s.s3);
    s.ellipseAngle = degrees(0.5 * std::atan2(s.s2, s.s1));
    if (p < 1) {
        s.dop = p;
        s.ellipticity = p > 1e-9 ? degrees(0.5 * std::asin(std::clamp(s.s3 / p, -1.0, 1.0))) : 0;
    } else {
        s.dop = 1;
        s.ellipticity = degrees(0.5 * std::asin(std::clamp(s.s3, -1.0, 1.0)));
    }
}

// A wavelength scale along the sensor: a weighted straight-line fit of the
// per-wavelength centroids that is well correlated and spans over three cells.
void fitDispersion(DetStats& s, const SensorGrid& g) {
    const std::vector<DetStats::PerWl>& rows = s.perWl;
    if (rows.size() < 2) return;
    double W = 0, mWl = 0, mX = 0;
    for (const auto& r : rows) {
        W += r.power;
        mWl += r.power * r.wavelength;
        mX += r.power * r.centroid;
    }
    if (!(W > 0)) return;
    mWl /= W;
    mX /= W;
    double sWW = 0, sXX = 0, sWX = 0;
    for (const auto& r : rows) {
        double dW = r.wavelength - mWl, dX = r.centroid - mX;
        sWW += r.power * dW * dW;
        sXX += r.power * dX * dX;
        sWX += r.power * dW * dX;
    }
    if (!(sWW > 0 && sXX > 0 && sWX * sWX / (sWW * sXX) > 0.9)) return;
    double slope = sWX / sWW;
    if (!((rows.back().wavelength - rows.front().wavelength) * std::fabs(slope) > 3 * g.cellW)) return;
    s.dispValid = true;
    s.dispMirrored = slope < 0;
    s.wlLeft = (-g.size / 2 - mX) / slope + mWl;
    s.wlRight = (g.size / 2 - mX) / slope + mWl;
}

// Waves summed over a finite sensor keep a small net cross term where sheets
// of one source overlap up to their hard edges (a few parts in 10^4 at
// most); whatever the sampling, no reading shows more light than the
// sources lighting it emit.
void capAtEmitted(DetStats& s, const Scene& scene, const std::vector<DetHit>& hits) {
    // The rays never carry more than was emitted: most readings stop here.
    if (!(s.power > s.powerIncoherent)) return;
    std::set<int32_t> sources;
    for (const DetHit& h : hits) sources.insert(h.source);
    double emitted = 0;
    for (int32_t id : sources)
        if (const Element* e = scene.find(id)) emitted += e->power_mW;
    if (!(s.power > emitted)) return;
    const double scale = emitted / s.power;
    for (auto* v : {&s.profile, &s.profileR, &s.profileG, &s.profileB, &s.spectrum})
        for (float& x : *v) x = static_cast<float>(x * scale);
    s.power = emitted;
}

}  // namespace

DetStats analyzeDetector(const Scene& scene, const Element& detector, const std::vector<DetHit>& hits,
                         bool interference) {
    DetStats s;
    SensorGrid grid;
    grid.size = detector.size;
    grid.pixels = std::clamp(detector.pixels, 8, 4096);
    grid.cellW = grid.size / grid.pixels;
    for (auto* profile : {&s.profile, &s.profileR, &s.profileG, &s.profileB}) profile->assign(grid.pixels, 0.0f);
    s.rays = static_cast<int>(hits.size());
    if (hits.empty()) return s;

    setSpectrumAxis(s, scene, hits);
    s.wlMin = 1e9;
    s.wlMax = 0;
    NeighbourMap neighbours(hits);
    Booker booker(s, grid);

    std::map<long long, WlRow> wlRows;
    SampleGroups sampleGroups;
    std::vector<const DetHit*> coherentHits;
    double sumP = 0, sumPS = 0, sumPS2 = 0;
    double A = 0, B = 0, X = 0, Y = 0;
    double incoherentPower = 0;
    const Element* source = nullptr;
    Coherency coherency;

    for (const DetHit& h : hits) {
        double p = h.power, pos = h.pos;
        sumP += p;

        // Polarization: accumulate p * J C J^H.
        if (!source || source->id != h.source) {
            source = scene.find(h.source);
            if (source) coherency = sourceCoherency(*source);
        }
        if (source) {
            cplx M[4];
            mulJC(h.jones, coherency, M);
            const cplx* J = h.jones.m;
            cplx gxx = M[0] * std::conj(J[0]) + M[1] * std::conj(J[1]);
            cplx gyy = M[2] * std::conj(J[2]) + M[3] * std::conj(J[3]);
            cplx gxy = M[0] * std::conj(J[2]) + M[1] * std::conj(J[3]);
            A += p * gxx.real();
            B += p * gyy.real();
            X += p * gxy.real();
            Y += p * gxy.imag();
        }

        sumPS += p * pos;
        sumPS2 += p * pos * pos;
        s.wlMin = std::min(s.wlMin, h.wavelength);
        s.wlMax = std::max(s.wlMax, h.wavelength);
        WlRow& row = wlRows[hundredths(h.wavelength)];
        row.wavelength = h.wavelength;
        row.power += p;
        row.moment += p * pos;

        // Coherent light is summed as waves, except from a diffuse emitter.
        if (source && interference && source->coherent && source->srcKind != SourceKind::DiffuseArea) {
            coherentHits.push_back(&h);
            continue;
        }
        auto [loOff, hiOff] = footprint(neighbours, h, grid.cellW);
        if (h.cell >= 0 && source)
            sampleGroups[{h.source, h.rayKey}].push_back({h.cell, pos, h.powerPerWeight, loOff, hiOff});
        else booker.deposit(pos + loOff, pos + hiOff, h.wavelength, p);
        incoherentPower += p;
    }
    s.power = sumP;
    s.powerIncoherent = sumP;

    // Position statistics and the per-wavelength table.
    if (s.power > 0) {
        s.centroid = sumPS / s.power;
        double variance = sumPS2 / s.power - s.centroid * s.centroid;
        s.rmsWidth = variance > 0 ? std::sqrt(variance) : 0;
    }
    s.perWl.reserve(wlRows.size());
    for (const auto& [key, row] : wlRows)
        s.perWl.push_back({row.wavelength, row.power, row.power > 0 ? row.moment / row.power : row.moment});

    booker.spectralFill(scene, sampleGroups);
    booker.finish();
    for (auto* profile : {&s.profile, &s.profileR, &s.profileG, &s.profileB}) smooth(*profile);
    if (!coherentHits.empty()) {
        addCoherentHits(coherentHits, scene, grid, incoherentPower, s);
        capAtEmitted(s, scene, hits);
    }

    setPeakAndFwhm(s, grid);
    setPolarization(s, A, B, X, Y);
    fitDispersion(s, grid);
    return s;
}

}  // namespace lf
