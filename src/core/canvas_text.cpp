/*
 * Builds the canvas's texts and chooses ruler spacings that keep marks at least a given number of
 * pixels apart.
 */
#include "core/canvas_text.h"

#include <cstdio>

#include "core/units.h"
#include "core/length_text.h"

namespace {
}

// Steps run 1, 2, 6, 12, 24: at 10 px per inch and a 50 px gap the result is 6.
int rulerStep(float pxPerInch, float minGap) {
    int step = 1;
    while (step * pxPerInch < minGap) step = step == 1 ? 2 : step == 2 ? 6 : step * 2;
    return step;
}

double metricRulerStep(double pxPerMm, float minGap) {
    double step = 10;
    // The factors give 10, 20, 50, 100, 200, 500; the count of 30 ends the loop even at zero
    // scale.
    for (int i = 0; step * pxPerMm < minGap && i < 30; ++i) step *= (i % 3 == 1) ? 2.5 : 2;
    return step;
}

// The mark stays on a whole inch in either unit, so inch 1 reads 25 in millimetres.
std::string rulerLabel(int inch, bool inches) {
    char buf[32];
    if (inches)
        std::snprintf(buf, sizeof buf, "%d", inch);
    else
        std::snprintf(buf, sizeof buf, "%.0f", inch * lf::kMmPerInch);
    return buf;
}

std::string elementLabel(const lf::Element& e, const std::map<int, lf::DetStats>& detStats) {
    std::string text = e.name;
    if (e.type == lf::ElemType::Detector) {
        const auto st = detStats.find(e.id);
        if (st != detStats.end()) text += "  " + lf::fmtPower(st->second.power);
    }
    if (e.locked) text += "  [locked]";
    return text;
}

std::string cursorReadout(lf::Vec2 p, bool inches) {
    char buf[128];
    if (inches)
        std::snprintf(buf, sizeof buf, "X %.3f in  Y %.3f in     (%.1f mm, %.1f mm)", p.x / lf::kMmPerInch,
                      p.y / lf::kMmPerInch, p.x, p.y);
    else
        std::snprintf(buf, sizeof buf, "X %.1f mm  Y %.1f mm     (%.3f in, %.3f in)", p.x, p.y, p.x / lf::kMmPerInch,
                      p.y / lf::kMmPerInch);
    return buf;
}
