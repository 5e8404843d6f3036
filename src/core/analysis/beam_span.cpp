#include "core/analysis/beam_span.h"

#include <cmath>
#include <vector>

namespace lf {

namespace {

// A place on one branch: where, how far it is from the point asked, and how
// far along the beam from the laser, in length and in optical path.
struct OnBeam {
    int branch = 0;
    Vec2 at;
    double off = 0;
    double geometric = 0, optical = 0;
};

// The optical path from the laser to the start of each branch.
std::vector<double> branchStarts(const BeamTrace& beams) {
    std::vector<double> start(beams.branches.size(), 0);
    // A branch comes after the one it split from.
    for (size_t k = 0; k < beams.branches.size(); ++k) {
        const int parent = beams.branches[k].parent;
        if (parent < 0) continue;
        double opl = start[size_t(parent)];
        for (const BeamRun& r : beams.branches[size_t(parent)].runs) opl += r.index * length(r.b - r.a);
        start[k] = opl;
    }
    return start;
}

// Every run of every branch that passes within reach of p, at its nearest place.
std::vector<OnBeam> placesNear(const BeamTrace& beams, const std::vector<double>& starts, Vec2 p, double reach) {
    std::vector<OnBeam> out;
    for (size_t k = 0; k < beams.branches.size(); ++k) {
        double opl = starts[k];
        for (const BeamRun& r : beams.branches[k].runs) {
            const Vec2 d = r.b - r.a;
            const double len = length(d);
            const double t = len > 0 ? std::fmin(len, std::fmax(0.0, dot(p - r.a, d) / len)) : 0;
            const Vec2 at = len > 0 ? r.a + (t / len) * d : r.a;
            const double off = length(p - at);
            if (off <= reach) out.push_back({int(k), at, off, r.distance + t, opl + r.index * t});
            opl += r.index * len;
        }
    }
    return out;
}

// Whether branch `later` is `earlier` or one split from it, at any depth.
bool descends(const BeamTrace& beams, int later, int earlier) {
    for (int k = later; k >= 0; k = beams.branches[size_t(k)].parent)
        if (k == earlier) return true;
    return false;
}

}  // namespace

bool nearestBeamPoint(const BeamTrace& beams, Vec2 p, double reach, Vec2& on) {
    const std::vector<OnBeam> near = placesNear(beams, branchStarts(beams), p, reach);
    const OnBeam* best = nullptr;
    for (const OnBeam& o : near)
        if (!best || o.off < best->off) best = &o;
    if (best) on = best->at;
    return best != nullptr;
}

BeamSpan beamSpan(const BeamTrace& beams, Vec2 a, Vec2 b, double reach) {
    const std::vector<double> starts = branchStarts(beams);
    const std::vector<OnBeam> nearA = placesNear(beams, starts, a, reach), nearB = placesNear(beams, starts, b, reach);
    BeamSpan span;
    for (const OnBeam& pa : nearA) {
        for (const OnBeam& pb : nearB) {
            const bool bAfter = pb.geometric >= pa.geometric;
            const OnBeam& first = bAfter ? pa : pb;
            const OnBeam& later = bAfter ? pb : pa;
            if (!descends(beams, later.branch, first.branch)) continue;
            const double geometric = later.geometric - first.geometric;
            if (span.found && !(geometric < span.geometric_mm)) continue;
            span.found = true;
            span.a = pa.at;
            span.b = pb.at;
            span.geometric_mm = geometric;
            span.optical_mm = later.optical - first.optical;
            span.laserId = beams.branches[size_t(later.branch)].laserId;
            span.label = beams.branches[size_t(later.branch)].label;
        }
    }
    return span;
}

}  // namespace lf
