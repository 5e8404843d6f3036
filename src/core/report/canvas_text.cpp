/*
 * Works out the ruler steps and the wording of labels and readouts on the canvas. Each function
 * depends only on its arguments, with positions in millimetres; the `inches` flag picks the unit
 * shown, or the one shown first.
 */
#include "core/report/canvas_text.h"

#include <cmath>
#include <cstdio>

#include "core/base/length_text.h"
#include "core/base/units.h"

namespace lf {

int rulerStep(float pxPerInch, float minGap) {
    // Steps run 1, 2, 6, 12, 24 and on by doubling. At 10 px per inch and a gap of 50, steps 1 and
    // 2 give 10 and 20 px, so 6 is taken. The scale must be above zero for the loop to end.
    int step = 1;
    while (step * pxPerInch < minGap) step = step == 1 ? 2 : step == 2 ? 6 : step * 2;
    return step;
}

double metricRulerStep(double pxPerMm, float minGap) {
    double step = 10;
    // Runs 10, 20, 50, 100, 200, 500 and so on; the limit of 30 rounds ends the loop even at a
    // scale of zero.
    for (int i = 0; step * pxPerMm < minGap && i < 30; ++i) step *= (i % 3 == 1) ? 2.5 : 2;
    return step;
}

std::string rulerLabel(int inch, bool inches) {
    char buf[32];
    // The mark sits on a whole inch in either unit: in millimetres inch 2 is 50.8 and reads 51.
    if (inches) std::snprintf(buf, sizeof buf, "%d", inch);
    else std::snprintf(buf, sizeof buf, "%.0f", inch * kMmPerInch);
    return buf;
}

std::string elementLabel(const Element& e, const std::map<int, DetStats>& detStats) {
    std::string text = e.name;
    if (!e.stock.empty()) text += "  (" + e.stock + ")";
    if (e.type == ElemType::Detector) {
        const auto st = detStats.find(e.id);
        if (st != detStats.end()) text += "  " + fmtPower(st->second.power);
    }
    if (e.locked) text += "  [locked]";
    return text;
}

std::string cursorReadout(Vec2 p, bool inches) {
    char buf[128];
    if (inches)
        std::snprintf(buf, sizeof buf, "X %.3f in  Y %.3f in     (%.1f mm, %.1f mm)", p.x / kMmPerInch,
                      p.y / kMmPerInch, p.x, p.y);
    else
        std::snprintf(buf, sizeof buf, "X %.1f mm  Y %.1f mm     (%.3f in, %.3f in)", p.x, p.y, p.x / kMmPerInch,
                      p.y / kMmPerInch);
    return buf;
}

std::string measureReadout(Vec2 a, Vec2 b, const std::string& labelA, const std::string& labelB, bool inches) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    // The angle is counted from the x axis, between -180 and 180 degrees: from (0, 0) to (30, 40)
    // is 50 mm at 53.1 degrees.
    const double d = std::sqrt(dx * dx + dy * dy), deg = degrees(std::atan2(dy, dx));
    char first[96];
    if (inches) std::snprintf(first, sizeof first, "%.4f in   (%.3f mm)   %.1f°", d / kMmPerInch, d, deg);
    else std::snprintf(first, sizeof first, "%.3f mm   (%.4f in)   %.1f°", d, d / kMmPerInch, deg);
    std::string text = first;
    text += "\ndX " + fmtLenD(dx, inches, 4, 3) + "   dY " + fmtLenD(dy, inches, 4, 3);
    // One label is enough for this line; the end without one reads "point".
    if (!labelA.empty() || !labelB.empty())
        text += "\n" + (labelA.empty() ? std::string("point") : labelA) + "  to  " +
                (labelB.empty() ? std::string("point") : labelB);
    return text;
}

std::string beamSpanReadout(const BeamSpan& span, bool inches) {
    if (!span.found) return "The two points are not on one beam's path";
    return "Optical path " + fmtLenD(span.optical_mm, inches, 4, 3) + "   (geometric " +
           fmtLenD(span.geometric_mm, inches, 4, 3) + ")\nalong " + span.label;
}

}  // namespace lf
