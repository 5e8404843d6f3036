/*
 * Sums the laser power arriving at a detector twice, as traced and scaled by the clips its beam
 * met on the way; the bench total adds up these per-detector results.
 */
#include "core/beams/beam_tails.h"

#include <cmath>
#include <cstdio>

namespace lf {

// Strict, so a detector without light (0 against 0) does not differ.
bool TailEstimate::differs() const { return std::fabs(raySum_mW - withTails_mW) > 0.01 * raySum_mW; }

TailEstimate tailEstimate(const BeamTrace& beams, int detectorId) {
    TailEstimate out;
    const auto it = beams.arrivals.find(detectorId);
    if (it == beams.arrivals.end()) return out;
    for (const BeamArrival& a : it->second) {
        // A branch's clips, and its parents', all lie before its arrival.
        double kept = 1;
        // Climbs to the laser's own branch, whose parent is -1. Losses multiply: clips of 0.1 and
        // 0.2 keep 0.9 · 0.8 = 0.72.
        for (int b = a.branch; b >= 0; b = beams.branches[size_t(b)].parent)
            for (const BeamClip& c : beams.clips)
                if (c.branch == b) kept *= 1 - c.lostFraction;
        // Clips never lower the stop's power, so the loss is taken off once, below.
        out.raySum_mW += a.stop.power;
        out.withTails_mW += a.stop.power * kept;
    }
    return out;
}

TailEstimate tailEstimate(const BeamTrace& beams) {
    TailEstimate out;
    for (const auto& kv : beams.arrivals) {
        const TailEstimate one = tailEstimate(beams, kv.first);
        out.raySum_mW += one.raySum_mW;
        out.withTails_mW += one.withTails_mW;
    }
    return out;
}

std::string tailText(const TailEstimate& t) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "Ray sum %.3f mW; with the beam's tails %.3f mW", t.raySum_mW, t.withTails_mW);
    return buf;
}

}  // namespace lf
