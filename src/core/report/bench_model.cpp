/*
 * Builds the bench as named solids, with heights measured from the board's top face. Each element
 * becomes one part: its optic at beam height and, when it has a footprint, the holder, post and
 * mount that carry it. The beam axes follow as one last part, left out when it would be empty.
 */
#include "core/report/bench_model.h"

#include <algorithm>
#include <cmath>

#include "core/hardware/mounts.h"
#include "core/hardware/post_choice.h"
#include "core/model/board_grid.h"
#include "core/model/geometry.h"
#include "core/trace/beam_placement.h"

namespace lf {

namespace {

// Typical board, holder and tube sizes, mm.
constexpr double kImperialBoardMm = 12.7, kMetricBoardMm = 12.5;
constexpr double kHolderDiameterMm = 25;
constexpr double kBeamTubeRadiusMm = 0.5;
constexpr double kImperialHoleMm = 6.35, kMetricHoleMm = 6;

ModelSolid rod(const char* name, Point3 base, Point3 axis, double radius, double length) {
    ModelSolid s;
    s.name = name;
    s.rod = {base, axis, radius, length};
    return s;
}

ModelSolid prism(const char* name, std::vector<Vec2> outline, double z0, double z1) {
    ModelSolid s;
    s.name = name;
    s.prism = true;
    s.outline = {std::move(outline), z0, z1};
    return s;
}

// The optic as a disc across its axis at beam height, as thick as it is deep.
ModelSolid opticSolid(const Element& e, double beam) {
    double uMin = 0, uMax = 0, halfWidth = 0;
    localBounds(e, uMin, uMax, halfWidth);
    // At least 0.5 mm, so an optic without depth still has a volume; the disc starts at uMin and
    // grows along u.
    const double depth = std::max(uMax - uMin, 0.5);
    const Vec2 o = elementOrigin(e), u = dirFromDeg(e.angle);
    const Vec2 back = o + u * uMin;
    return rod("optic", {back.x, back.y, beam}, {u.x, u.y, 0}, e.size / 2, depth);
}

}  // namespace

BenchModel benchModel(const Scene& scene, const TraceSettings& settings) {
    const BoardHardware& hw = scene.hardware;
    BenchModel m;
    m.width = boardWidthMm(scene);
    m.depth = boardDepthMm(scene);
    m.thickness = hw.metric ? kMetricBoardMm : kImperialBoardMm;
    m.holeRadius = (hw.metric ? kMetricHoleMm : kImperialHoleMm) / 2;
    for (int c = 0; c < holeCount(hw, m.width); ++c)
        for (int r = 0; r < holeCount(hw, m.depth); ++r) m.holes.push_back(holeCentre(hw, c, r));

    const double beam = beamHeight(hw);
    // Reused from element to element, so it may be read only after footprintOf has returned true
    // for the current one.
    Footprint f;
    for (const Element& e : scene.elements) {
        ModelPart part{e.name, {}};
        part.solids.push_back(opticSolid(e, beam));
        if (footprintOf(e, hw.metric, f)) {
            // The post is chosen for the height of the body's underside. With the beam at 100 mm
            // and a body height of 25 that is 75. If no post fits, one from the board up to 75 is
            // drawn and the mount spans 75 to 125; a negative height becomes 0 and leaves the post
            // out.
            const PostChoice post = choosePost(beam - f.body.height, hw.metric);
            const double top = post.fits ? post.top : std::max(beam - f.body.height, 0.0);
            // Hides the length() function inside this block; the beam loop further down calls that
            // function.
            const double length = post.fits ? post.length : top;
            if (post.holder > 0)
                part.solids.push_back(
                    rod("post holder", {f.post.x, f.post.y, 0}, {0, 0, 1}, kHolderDiameterMm / 2, post.holder));
            if (length > 0)
                part.solids.push_back(
                    rod("post", {f.post.x, f.post.y, top - length}, {0, 0, 1}, postDiameter(hw.metric) / 2, length));
            // The body reaches as far above the optic's centre as below it.
            if (f.body.kind != MountKind::PostOnly)
                part.solids.push_back(
                    prism("mount", {f.corners.begin(), f.corners.end()}, top, top + 2 * f.body.height));
        }
        m.parts.push_back(std::move(part));
    }

    ModelPart beams{"Beam path", {}};
    for (const BeamAxis& a : beamAxes(scene, settings)) {
        const Vec2 d = a.b - a.a;
        const double len = length(d);
        // An axis this short has no usable direction to divide out. Skipping it before the name is
        // made keeps the beam numbers without gaps.
        if (len < 1e-6) continue;
        const std::string name = "beam " + std::to_string(beams.solids.size() + 1);
        beams.solids.push_back(rod("", {a.a.x, a.a.y, beam}, {d.x / len, d.y / len, 0}, kBeamTubeRadiusMm, len));
        beams.solids.back().name = name;
    }
    if (!beams.solids.empty()) m.parts.push_back(std::move(beams));
    return m;
}

}  // namespace lf
