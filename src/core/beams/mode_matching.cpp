/*
 * Finds where along its beam a lens must stand so that the bench-plane waist lands on a target.
 * placeForWaist locates the lens with findOnBeam, works out its free travel between neighbours,
 * then slides a copy of it along the incoming beam and retraces at each trial shift. waistMiss
 * turns such a trace into a signed error in mm, and a change of its sign brackets a solution for
 * bisection. NaN marks a trial without an answer.
 */
#include "core/beams/mode_matching.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lf {

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// Samples of the lens's travel in which a sign change brackets a place.
constexpr int kScanSteps = 200;
// Halvings of one scan step: a 2 mm step shrinks to the limit of double precision well before the
// last.
constexpr int kBisections = 60;
// A bracketed sign change whose value stays this far from zero is the pole
// of a collimated beam, not a waist.
constexpr double kWaistTolerance = 1e-3;  // mm

// Walks up the parent links until a negative index ends them; a branch counts as its own
// descendant.
bool descendsFrom(const BeamTrace& beams, int branch, int ancestor) {
    for (int b = branch; b >= 0; b = beams.branches[size_t(b)].parent)
        if (b == ancestor) return true;
    return false;
}

double runLength(const BeamRun& r) { return length(r.b - r.a); }

// The run that ends at a stop: the last one starting before it.
const BeamRun* runInto(const BeamBranch& b, double distance) {
    // The strict comparison leaves out a run that starts at the stop itself, since that one
    // already leaves the element.
    const BeamRun* found = nullptr;
    for (const BeamRun& r : b.runs)
        if (r.distance < distance) found = &r;
    return found;
}

// The beam as it leaves the lens: the first run in air past the lens's stop.
const BeamRun* runOutOf(const BeamBranch& b, double distance) {
    for (const BeamRun& r : b.runs)
        if (r.distance >= distance && !r.jump && r.index == 1) return &r;
    return nullptr;
}

}  // namespace

// Signed error of the waist: a waist 130 mm past the lens with 100 mm wanted gives +30. For a
// target element it is the waist's distance as seen from the first matching stop. The radii are
// written only when a number is returned.
double waistMiss(const BeamTrace& beams, int lensId, const WaistTarget& target, double* radiusT, double* radiusS) {
    int b = 0, s = 0;
    if (!findOnBeam(beams, lensId, b, s)) return kNone;
    const BeamBranch& branch = beams.branches[size_t(b)];
    const double at = branch.stops[size_t(s)].distance;
    if (target.elementId == 0) {
        const BeamRun* out = runOutOf(branch, at);
        if (!out) return kNone;
        const PlaneFigures t = figuresAlong(branch, *out, 0, true), sg = figuresAlong(branch, *out, 0, false);
        if (radiusT) *radiusT = t.waistRadius;
        if (radiusS) *radiusS = sg.waistRadius;
        return t.waistDistance - target.distance;
    }
    // The search starts at the lens's branch, so it relies on branches being stored after the one
    // they split from.
    for (size_t i = size_t(b); i < beams.branches.size(); ++i) {
        if (!descendsFrom(beams, int(i), b)) continue;
        const std::vector<BeamStop>& stops = beams.branches[i].stops;
        for (size_t k = i == size_t(b) ? size_t(s) + 1 : 0; k < stops.size(); ++k) {
            if (stops[k].elementId != target.elementId) continue;
            if (radiusT) *radiusT = stops[k].t.waistRadius;
            if (radiusS) *radiusS = stops[k].s.waistRadius;
            return stops[k].t.waistDistance;
        }
    }
    return kNone;
}

// The lowest branch index wins, then the lowest stop; branch and stop keep their old values on
// false.
bool findOnBeam(const BeamTrace& beams, int elementId, int& branch, int& stop) {
    for (size_t b = 0; b < beams.branches.size(); ++b) {
        const std::vector<BeamStop>& stops = beams.branches[b].stops;
        for (size_t s = 0; s < stops.size(); ++s) {
            if (stops[s].elementId != elementId) continue;
            branch = int(b);
            stop = int(s);
            return true;
        }
    }
    return false;
}

std::vector<int> elementsAfter(const BeamTrace& beams, int lensId) {
    std::vector<int> out;
    int b = 0, s = 0;
    if (!findOnBeam(beams, lensId, b, s)) return out;
    for (size_t i = size_t(b); i < beams.branches.size(); ++i) {
        if (!descendsFrom(beams, int(i), b)) continue;
        const std::vector<BeamStop>& stops = beams.branches[i].stops;
        for (size_t k = i == size_t(b) ? size_t(s) + 1 : 0; k < stops.size(); ++k) {
            const int id = stops[k].elementId;
            // The beam may meet the lens again, so it is left out of its own list; the search
            // through the list keeps the order of first meeting.
            if (id != lensId && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
        }
    }
    return out;
}

WaistPlacement placeForWaist(const Scene& scene, const TraceSettings& settings, int lensId, const WaistTarget& target) {
    WaistPlacement result;
    const Element* lens = scene.find(lensId);
    const BeamTrace beams = traceBeams(scene, settings);
    int b = 0, s = 0;
    if (!lens || !findOnBeam(beams, lensId, b, s)) {
        result.message = "The lens is not on a laser beam.";
        return result;
    }
    // Tested at the present position, so an element off the beam gets its own message instead of a
    // failed scan.
    if (target.elementId != 0 && std::isnan(waistMiss(beams, lensId, target))) {
        result.message = "That element is not on the beam after the lens.";
        return result;
    }
    const BeamBranch& branch = beams.branches[size_t(b)];
    const BeamStop& stop = branch.stops[size_t(s)];
    const BeamRun* in = runInto(branch, stop.distance);
    // A run of zero length has no direction, and the division below needs one.
    if (!in || runLength(*in) <= 0) {
        result.message = "The lens is not on a laser beam.";
        return result;
    }
    const Vec2 dir = (in->b - in->a) * (1 / runLength(*in));

    // The lens keeps clear of its neighbours on the beam.
    const double before = s > 0 ? branch.stops[size_t(s) - 1].distance : branch.runs.front().distance;
    double after = branch.runs.back().distance + runLength(branch.runs.back());
    // Further stops on the lens itself are passed over, or it would count as its own neighbour and
    // block its travel.
    for (size_t k = size_t(s) + 1; k < branch.stops.size(); ++k) {
        if (branch.stops[k].elementId == lensId) continue;
        after = branch.stops[k].distance;
        break;
    }
    // With neighbours at 100 and 400, the lens at 250 and a thickness of 4, the margin is 5 and
    // the shift runs from -145 to 145.
    const double margin = lens->thickness + 1;
    const double lo = before - stop.distance + margin, hi = after - stop.distance - margin;
    if (!(lo < hi)) {
        result.message = "There is no room to move the lens along the beam.";
        return result;
    }

    // Trials move the lens in this copy, so the caller's scene keeps its place.
    Scene moved = scene;
    Element* movable = moved.find(lensId);
    // Shifts are measured from the original position, so trials do not add up. Each call traces
    // the beam anew, which makes it the costly part of the search.
    auto missAt = [&](double shift, double* rT = nullptr, double* rS = nullptr) {
        movable->x = lens->x + shift * dir.x;
        movable->y = lens->y + shift * dir.y;
        return waistMiss(traceBeams(moved, settings, branch.laserId), lensId, target, rT, rS);
    };

    // Scan the travel for sign changes, refine each, keep the place nearest the lens.
    double best = kNone;
    double prevShift = lo, prev = missAt(lo);
    for (int i = 1; i <= kScanSteps; ++i) {
        const double shift = lo + (hi - lo) * i / kScanSteps;
        const double value = missAt(shift);
        // Zero is grouped with the negative values, so a crossing that falls exactly on a sample
        // is bracketed once. Two crossings within one step cancel out and go unseen.
        if (std::isfinite(prev) && std::isfinite(value) && (prev <= 0) != (value <= 0)) {
            double a = prevShift, fa = prev, c = shift;
            for (int k = 0; k < kBisections; ++k) {
                const double mid = 0.5 * (a + c), fm = missAt(mid);
                if (!std::isfinite(fm)) break;
                // Keeps the half whose ends still differ in sign: a stays on the side of fa, c on
                // the other.
                if ((fm <= 0) == (fa <= 0)) {
                    a = mid;
                    fa = fm;
                } else {
                    c = mid;
                }
            }
            const double root = 0.5 * (a + c);
            // A NaN miss fails this comparison too, so a bisection that broke off there is
            // dropped. Of roots at -30 and 12, 12 is kept.
            if (std::fabs(missAt(root)) < kWaistTolerance && (std::isnan(best) || std::fabs(root) < std::fabs(best)))
                best = root;
        }
        prevShift = shift;
        prev = value;
    }
    if (std::isnan(best)) {
        result.message = "No place between the lens's neighbours puts the waist there.";
        return result;
    }
    // Traced once more at the chosen place, because the scan does not collect the radii.
    missAt(best, &result.waistRadiusT, &result.waistRadiusS);
    result.ok = true;
    result.shift = best;
    result.position = {lens->x + best * dir.x, lens->y + best * dir.y};
    return result;
}

}  // namespace lf
