/*
 * Picks the stock post and holder that bring an optic to beam height and words the reason when
 * none do. hardwareMisfits takes the mount's height off the beam height, passes the rest to
 * choosePost and turns each failure into text through misfitText. Lengths are in millimetres
 * throughout; inches appear only in the imperial tables and in the finished text.
 */
#include "core/hardware/post_choice.h"

#include <cmath>

#include "core/base/csv_text.h"
#include "core/base/units.h"
#include "core/hardware/mounts.h"
#include "core/model/board_grid.h"

namespace lf {

namespace {

// Stock post lengths and post-holder heights: whole and half inches, round millimetres.
constexpr double kImperialPostsIn[] = {0.5, 0.75, 1, 1.5, 2, 2.5, 3, 4, 6, 8, 10, 12};
constexpr double kImperialHoldersIn[] = {1, 2, 3, 4, 6, 8, 10, 12};
constexpr double kMetricPostsMm[] = {20, 25, 30, 40, 50, 75, 100, 150, 200, 250, 300};
constexpr double kMetricHoldersMm[] = {30, 40, 50, 75, 100, 150, 200, 250, 300};

std::vector<double> stockMm(const double* first, const double* last, double unit) {
    std::vector<double> out;
    for (const double* v = first; v != last; ++v) out.push_back(*v * unit);
    return out;
}

std::string inchText(double inches) {
    // The nudge keeps a whole number that conversion left a hair low from dropping to the inch
    // below; frac may then be slightly negative, which the next test takes as whole.
    const double whole = std::floor(inches + 1e-9);
    const double frac = inches - whole;
    std::string w = whole > 0 ? numText(whole, 0) : "";
    if (frac < 1e-6) return w + " in";
    // Snaps to the nearest quarter, with the limits halfway between: 1.5 gives "1 1/2 in", 0.75
    // gives "3/4 in".
    const char* f = frac < 0.375 ? "1/4" : frac < 0.625 ? "1/2" : "3/4";
    return (w.empty() ? std::string(f) : w + " " + f) + " in";
}

// A height as the board's standard states it, with a true minus sign.
std::string heightText(double mm, bool metric) {
    const double v = metric ? mm : mm / kMmPerInch;
    std::string text = numText(std::fabs(v), metric ? 0 : 2);
    // Only inches lose trailing zeros, 2.50 becoming 2.5; the same trim would cut a metric 100
    // down to 1.
    if (!metric) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // The sign is decided on the rounded text, so -0.2 mm does not read as minus zero.
    const bool negative = text != "0" && v < 0;
    return (negative ? "\u2212" : "") + text + (metric ? " mm" : " in");
}

}  // namespace

// Tries posts from the longest down and, for each, holders from the shortest up; the first pair
// that works wins. For 80 mm in metric the 75 mm post comes first and has to be raised 5 mm, so
// its holder must be at least 5 mm plus the grip, yet no taller than 80 mm.
PostChoice choosePost(double requiredMm, bool metric) {
    const std::vector<double> posts =
        metric ? stockMm(std::begin(kMetricPostsMm), std::end(kMetricPostsMm), 1)
               : stockMm(std::begin(kImperialPostsIn), std::end(kImperialPostsIn), kMmPerInch);
    const std::vector<double> holders =
        metric ? stockMm(std::begin(kMetricHoldersMm), std::end(kMetricHoldersMm), 1)
               : stockMm(std::begin(kImperialHoldersIn), std::end(kImperialHoldersIn), kMmPerInch);
    PostChoice c;
    c.required = requiredMm;
    const double T = requiredMm;
    // A post in a holder: raised by T - post it still sits kPostGripMm deep, and the holder stays below its top.
    for (auto p = posts.rbegin(); p != posts.rend(); ++p) {
        // The small slack here and below absorbs rounding from the inch conversion, so an exact
        // match still counts.
        if (*p > T + 1e-6) continue;
        for (double h : holders) {
            // Holders run from short to long, so the remaining ones are too tall as well. The
            // tables must stay in ascending order.
            if (h > T + 1e-6) break;
            if (h + 1e-6 >= T - *p + kPostGripMm) {
                c.fits = true;
                c.length = *p;
                c.holder = h;
                c.top = T;
                return c;
            }
        }
    }
    // No holder is short enough: a post alone on its base, when one is near enough in length.
    for (double p : posts) {
        if (std::fabs(p - T) <= kBeamHeightToleranceMm) {
            c.fits = true;
            c.length = p;
            // A post without a holder cannot slide, so the top lies at its own length and may miss
            // the required height by up to the tolerance.
            c.top = p;
            return c;
        }
    }
    // The required height is set even without a fit, because misfitText reads it.
    return c;
}

std::string stockLengthText(double mm, bool metric) {
    return metric ? numText(mm, 0) + " mm" : inchText(mm / kMmPerInch);
}

std::string misfitText(const PostChoice& choice, const BoardHardware& hw) {
    const bool metric = hw.metric;
    const std::string beam = heightText(beamHeight(hw), metric);
    const std::string post = heightText(choice.required, metric);
    const double shortest = metric ? kMetricPostsMm[0] : kImperialPostsIn[0] * kMmPerInch;
    // Below the shortest stock post, less the tolerance, the mount itself takes up too much
    // height; otherwise the stock sizes are what fail.
    if (choice.required < shortest - kBeamHeightToleranceMm)
        return "mount too tall for beam height " + beam + ": needs a post of " + post;
    return "no standard post and holder reach beam height " + beam + ": needs a post of " + post;
}

std::vector<HardwareMisfit> hardwareMisfits(const Scene& scene) {
    std::vector<HardwareMisfit> out;
    const bool metric = scene.hardware.metric;
    Footprint f;
    for (const Element& e : scene.elements) {
        if (!footprintOf(e, metric, f)) continue;
        const PostChoice c = choosePost(beamHeight(scene.hardware) - f.body.height, metric);
        if (!c.fits) out.push_back({e.id, e.name + ": " + misfitText(c, scene.hardware), f.post});
    }
    return out;
}

}  // namespace lf
