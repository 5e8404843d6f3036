#include "core/model/board_grid.h"

#include <algorithm>
#include <cmath>

#include "core/base/length_text.h"
#include "core/base/units.h"

namespace lf {

namespace {
constexpr double kImperialBeamHeight = 3 * kMmPerInch;
constexpr double kMetricBeamHeight = 75;

double finiteOr(double v, double otherwise) { return std::isfinite(v) ? v : otherwise; }

// The grid line nearest to mm, counted from the first hole; halves go away from zero.
double gridIndex(const BoardHardware& hw, double mm) { return std::round((mm - firstHole(hw)) / holePitch(hw)); }

// A side in whole units as text, "24" or "600".
std::string sideText(double mm, double unit) { return std::to_string(std::lround(mm / unit)); }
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

Vec2 holeGridPoint(const BoardHardware& hw, Vec2 p) {
    const double f = firstHole(hw), pitch = holePitch(hw);
    return {gridIndex(hw, p.x) * pitch + f, gridIndex(hw, p.y) * pitch + f};
}

HolePosition nearestHole(const Scene& scene, Vec2 p) {
    const BoardHardware& hw = scene.hardware;
    auto along = [&hw](double mm, double sideMm) {
        const double i = gridIndex(hw, mm), last = std::max(holeCount(hw, sideMm), 1) - 1;
        if (!(i > 0)) return 1;  // before the first hole, or not a number
        return int(std::min(i, last)) + 1;
    };
    return {along(p.x, boardWidthMm(scene)), along(p.y, boardDepthMm(scene))};
}

bool onBoard(const Scene& scene, Vec2 p) {
    return p.x >= 0 && p.x <= boardWidthMm(scene) && p.y >= 0 && p.y <= boardDepthMm(scene);
}

double wholePitchStep(const BoardHardware& hw) {
    const double pitch = holePitch(hw);
    // The margin keeps a step that is already a whole number of pitches from taking one more.
    return std::ceil(boardStep(hw) / pitch - 1e-9) * pitch;
}

const char* holeThread(const BoardHardware& hw) { return hw.metric ? "M6" : "1/4-20"; }

double beamHeight(const BoardHardware& hw) {
    if (hw.beamHeight_mm > 0) return hw.beamHeight_mm;
    return hw.metric ? kMetricBeamHeight : kImperialBeamHeight;
}

std::string boardSizeText(const Scene& scene, const char* by) {
    // Imperial sides in whole inches, metric ones in millimetres.
    const bool inches = !scene.hardware.metric;
    const double unit = inches ? kMmPerInch : 1;
    return sideText(boardWidthMm(scene), unit) + by + sideText(boardDepthMm(scene), unit) + (inches ? " in" : " mm");
}

std::string boardCaption(const Scene& scene) {
    const BoardHardware& hw = scene.hardware;
    const bool inches = !hw.metric;
    const std::string size = boardSizeText(scene, " x ");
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
    const HolePosition h = nearestHole(scene, post);
    PostPlacement out;
    out.post = post;
    out.column = h.column;
    out.row = h.row;
    out.hole = holeCentre(hw, h.column - 1, h.row - 1);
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
