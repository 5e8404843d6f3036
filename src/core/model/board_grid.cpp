#include "core/model/board_grid.h"

#include <algorithm>
#include <cmath>

#include "core/base/length_text.h"

namespace lf {

namespace {
constexpr double kImperialBeamHeight = 3 * kMmPerInch;
constexpr double kMetricBeamHeight = 75;

double finiteOr(double v, double otherwise) { return std::isfinite(v) ? v : otherwise; }
}  // namespace

double boardStep(const BoardHardware& hw) { return hw.metric ? kMetricStepMm : kMmPerInch; }
double boardWidthMm(const Scene& scene) { return scene.boardWidth * boardStep(scene.hardware); }
double boardDepthMm(const Scene& scene) { return scene.boardDepth * boardStep(scene.hardware); }

double holePitch(const BoardHardware& hw) {
    if (hw.pitch_mm > 0) return hw.pitch_mm;
    return hw.metric ? kMetricStepMm : kMmPerInch;
}

double firstHole(const BoardHardware& hw) { return holePitch(hw) / 2; }

int holeCount(const BoardHardware& hw, double sideMm) {
    // The margin keeps a whole number of pitches from losing its last hole to rounding.
    return std::max(0, int(std::floor(sideMm / holePitch(hw) + 1e-9)));
}

Vec2 holeCentre(const BoardHardware& hw, int column, int row) {
    const double p = holePitch(hw), f = firstHole(hw);
    return {f + column * p, f + row * p};
}

const char* holeThread(const BoardHardware& hw) { return hw.metric ? "M6" : "1/4-20"; }

double beamHeight(const BoardHardware& hw) {
    if (hw.beamHeight_mm > 0) return hw.beamHeight_mm;
    return hw.metric ? kMetricBeamHeight : kImperialBeamHeight;
}

std::string boardCaption(const Scene& scene) {
    const BoardHardware& hw = scene.hardware;
    const bool inches = !hw.metric;
    std::string size = std::to_string(hw.metric ? scene.boardWidth * 25 : scene.boardWidth) + " x " +
                       std::to_string(hw.metric ? scene.boardDepth * 25 : scene.boardDepth) + (inches ? " in" : " mm");
    if (inches && hw.pitch_mm <= 0) return size + " breadboard  -  1/4 in holes on 1 in centres";
    return size + " breadboard  -  " + holeThread(hw) + " holes on " + holePitchText(hw) + " centres";
}

std::string holePitchText(const BoardHardware& hw) {
    if (hw.pitch_mm > 0) return fmtLen(hw.pitch_mm, !hw.metric);
    return hw.metric ? "25 mm" : "1 in";
}

void sanitizeHardware(BoardHardware& hw) {
    hw.pitch_mm = finiteOr(hw.pitch_mm, 0);
    if (hw.pitch_mm > 0) hw.pitch_mm = std::clamp(hw.pitch_mm, kPitchMinMm, kPitchMaxMm);
    else hw.pitch_mm = 0;
    hw.beamHeight_mm = finiteOr(hw.beamHeight_mm, 0);
    if (hw.beamHeight_mm > 0) hw.beamHeight_mm = std::clamp(hw.beamHeight_mm, kBeamHeightMinMm, kBeamHeightMaxMm);
    else hw.beamHeight_mm = 0;
}

double slottedBaseReach(const BoardHardware& hw) {
    // A 1 x 3 in (25 x 75 mm) base: its slot carries the post up to one pitch of
    // the standard from the hole, and never less than half the grid's own pitch.
    return std::max(hw.metric ? kMetricStepMm : kMmPerInch, holePitch(hw) / 2);
}

PostPlacement placePost(const Scene& scene, Vec2 post) {
    const BoardHardware& hw = scene.hardware;
    const double p = holePitch(hw), f = firstHole(hw);
    auto nearest = [&](double mm, int count) {
        const double i = std::nearbyint((mm - f) / p);
        return int(std::clamp(i, 0.0, double(std::max(count, 1) - 1)));
    };
    const int c = nearest(post.x, holeCount(hw, boardWidthMm(scene)));
    const int r = nearest(post.y, holeCount(hw, boardDepthMm(scene)));
    PostPlacement out;
    out.post = post;
    out.column = c + 1;
    out.row = r + 1;
    out.hole = holeCentre(hw, c, r);
    out.offset = post - out.hole;
    const double dx = std::fabs(out.offset.x), dy = std::fabs(out.offset.y);
    const double reach = slottedBaseReach(hw);
    if (dx <= kOnHoleToleranceMm && dy <= kOnHoleToleranceMm) {
        out.fit = PostFit::OnHole;
    } else if (dy <= kOnHoleToleranceMm && dx <= reach) {
        out.fit = PostFit::SlottedBase;
        out.axis = 'X';
    } else if (dx <= kOnHoleToleranceMm && dy <= reach) {
        out.fit = PostFit::SlottedBase;
        out.axis = 'Y';
    } else {
        out.fit = PostFit::Fork;
    }
    return out;
}

}  // namespace lf
