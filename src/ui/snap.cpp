/*
 * Finds what the measuring mouse catches, and puts points on the snap grid. snapFeatures turns an
 * element into bench points and segments, with kindFeatures adding those of its kind. measureSnap
 * collects them over the whole scene and tries points, then segments, then the grid, stopping at
 * the first that catches. Reach is compared in screen pixels while results stay in bench mm, so it
 * does not depend on the zoom. gridStep serves both snapPoint and gridLines, which keeps the inch
 * grids' points on their lines.
 */
#include "ui/snap.h"

#include <cmath>

#include "core/base/units.h"
#include "core/model/board_grid.h"
#include "core/model/geometry.h"

using lf::Element;
using lf::Vec2;

namespace {

// Both radii are squared to match screenDist2, which takes no root: 11 * 11 = 121.
constexpr float kPointRadius2 = 121;   // 11 px
constexpr float kSegmentRadius2 = 64;  // 8 px
constexpr double kAxisReach = 1000;    // mm beyond each lens vertex
constexpr double kMaxFocal = 100000;   // mm; beyond this a lens offers no foci

// The nearest multiple of step, halves going away from zero.
double snapTo(double v, double step) { return std::round(v / step) * step; }

float screenDist2(const View& view, Vec2 p, ImVec2 mouse) {
    const ImVec2 s = view.toScreen(p);
    const float dx = s.x - mouse.x, dy = s.y - mouse.y;
    return dx * dx + dy * dy;
}

// o is the element's origin, u its axis and v the direction across it, all on the bench; sizes are
// halved because features lie either side of o.
void kindFeatures(const Element& e, Vec2 o, Vec2 u, Vec2 v, std::vector<NamedPoint>& pts,
                  std::vector<SnapSegment>& segs) {
    const double half = 0.5 * e.size;
    switch (e.type) {
        case lf::ElemType::Source:
            pts.push_back({o, "Emission point"});
            if (e.srcKind != lf::SourceKind::Point) {
                pts.push_back({o + half * v, "Emitter edge"});
                pts.push_back({o - half * v, "Emitter edge"});
            }
            break;
        case lf::ElemType::Mirror: {
            double k = 0;
            const double c = lf::mirrorCurvature(e, k);
            pts.push_back({o, "Vertex"});
            // A flat mirror has no focus, and its zero curvature would divide by zero. A curvature
            // of 0.01 puts the focus 50 mm and the centre 100 mm along u; a negative one puts them
            // on the other side.
            if (c != 0) {
                pts.push_back({o + (0.5 / c) * u, "Focus"});
                pts.push_back({o + (1.0 / c) * u, "Centre of curvature"});
            }
            // The ends of a curved surface lie off the vertex plane by the sag at half the size.
            pts.push_back({o + lf::conicSag(c, k, half) * u + half * v, "Surface end"});
            pts.push_back({o + lf::conicSag(c, k, -half) * u - half * v, "Surface end"});
            break;
        }
        case lf::ElemType::Lens: {
            const double t = e.thickness;
            const lf::LensInfo li = lf::lensInfo(e, lf::kDLineNm);
            const double f = li.efl;
            // With the Centre anchor, snapFeatures has already added a point called "Centre".
            if (e.anchor != lf::LensAnchor::Centre) pts.push_back({o, "Lens centre"});
            pts.push_back({o - (t / 2) * u, "Front vertex"});
            pts.push_back({o + (t / 2) * u, "Rear vertex"});
            pts.push_back({o + li.frontNodal * u, "Nodal point N"});
            pts.push_back({o + li.rearNodal * u, "Nodal point N'"});
            // A lens of almost no power would put its foci absurdly far off or at infinity. Foci
            // are measured from the nodal points: f = 100 with nodal points at -2 and 2 gives -102
            // and 102.
            if (std::isfinite(f) && std::fabs(f) < kMaxFocal) {
                pts.push_back({o + (li.frontNodal - f) * u, "Front focus F"});
                pts.push_back({o + (li.rearNodal + f) * u, "Rear focus F'"});
            }
            pts.push_back({o - (t / 2) * u + half * v, "Surface edge"});
            pts.push_back({o - (t / 2) * u - half * v, "Surface edge"});
            // The axis can be caught well outside the glass: a 6 mm thick lens reaches 1003 mm
            // either way from its centre.
            segs.push_back({o - (t / 2 + kAxisReach) * u, o + (t / 2 + kAxisReach) * u});
            break;
        }
        case lf::ElemType::Detector:
            pts.push_back({o, "Sensor centre"});
            pts.push_back({o + half * v, "Sensor end"});
            pts.push_back({o - half * v, "Sensor end"});
            segs.push_back({o - half * v, o + half * v});
            break;
        case lf::ElemType::Aperture:
            pts.push_back({o + (0.5 * e.opening) * v, "Opening edge"});
            pts.push_back({o - (0.5 * e.opening) * v, "Opening edge"});
            break;
        case lf::ElemType::Grating:
        case lf::ElemType::BeamSplitter:
        case lf::ElemType::Dichroic:
        case lf::ElemType::BeamBlock:
        case lf::ElemType::Polarizer:
        case lf::ElemType::WavePlate:
            pts.push_back({o + half * v, "Surface end"});
            pts.push_back({o - half * v, "Surface end"});
            segs.push_back({o - half * v, o + half * v});
            break;
    }
}

}  // namespace

void snapFeatures(const Element& e, std::vector<NamedPoint>& points, std::vector<SnapSegment>& segments) {
    double a0 = 0, a1 = 0, hl = 0;
    lf::localBounds(e, a0, a1, hl);
    const Vec2 o = lf::elementOrigin(e);
    const Vec2 u = lf::dirFromDeg(e.angle), v{-u.y, u.x};
    // The corners run round the box, so each joins the next as an edge, and the modulo joins the
    // last, 3, back to 0.
    const Vec2 k[4] = {o + a0 * u - hl * v, o + a1 * u - hl * v, o + a1 * u + hl * v, o + a0 * u + hl * v};
    for (int i = 0; i < 4; i++) {
        points.push_back({k[i], "Corner"});
        segments.push_back({k[i], k[(i + 1) % 4]});
    }
    const bool lensRef = e.type == lf::ElemType::Lens && e.anchor != lf::LensAnchor::Centre;
    points.push_back({Vec2{e.x, e.y}, lensRef ? "Lens reference point" : "Centre"});
    kindFeatures(e, o, u, v, points, segments);
}

double gridStep(SnapGrid grid, const lf::BoardHardware& board) {
    switch (grid) {
        case SnapGrid::Off: return 0;
        case SnapGrid::QuarterInch: return lf::kMmPerInch / 4;
        case SnapGrid::HalfInch: return lf::kMmPerInch / 2;
        case SnapGrid::Holes: break;
    }
    return lf::holePitch(board);  // the holes, as any value out of the list
}

Vec2 snapPoint(Vec2 p, SnapGrid grid, bool free, const lf::BoardHardware& board) {
    // Off must leave here, as snapTo would divide by its step of 0.
    if (free || grid == SnapGrid::Off) return p;
    if (grid != SnapGrid::QuarterInch && grid != SnapGrid::HalfInch) return lf::holeGridPoint(board, p);
    const double step = gridStep(grid, board);
    // For a quarter inch the step is 6.35 mm: 10 / 6.35 is about 1.57, rounds to 2 and gives 12.7.
    return {snapTo(p.x, step), snapTo(p.y, step)};
}

lf::GridLines gridLines(SnapGrid grid, const lf::BoardHardware& board) {
    const double step = gridStep(grid, board);
    const bool holes = grid != SnapGrid::QuarterInch && grid != SnapGrid::HalfInch;
    // Inch lines start from 0, hole lines from the first hole.
    return {step, step > 0 && holes ? lf::firstHole(board) : 0};
}

SnapResult measureSnap(const View& view, const lf::Scene& scene, SnapGrid grid, ImVec2 mouse, bool free) {
    SnapResult r;
    r.pos = view.toBench(mouse);
    if (free) return r;

    std::vector<NamedPoint> points;
    std::vector<SnapSegment> segments;
    for (const Element& e : scene.elements) snapFeatures(e, points, segments);

    // Named points first: the earlier of two equally near ones wins.
    float best = kPointRadius2;
    for (const NamedPoint& np : points) {
        const float d2 = screenDist2(view, np.first, mouse);
        // The test is strict, so a point exactly 11 px away is not caught.
        if (d2 < best) {
            best = d2;
            r.pos = np.first;
            r.label = np.second;
            r.snapped = true;
        }
    }
    if (r.snapped) return r;

    // Then the nearest point on an edge, axis or surface.
    const Vec2 m = r.pos;
    best = kSegmentRadius2;
    for (const SnapSegment& s : segments) {
        const Vec2 ab = s.second - s.first;
        const double len2 = lf::dot(ab, ab);
        // A segment without length, as from an element of size 0, would divide by zero below.
        if (len2 <= 0) continue;
        // The fraction along the segment nearest to the mouse: from (0,0) to (10,0) with the mouse
        // at (4,3) it is 40 / 100 = 0.4, so the foot is (4,0). Below 0 or above 1 the segment's
        // end is taken.
        const double tau = lf::dot(m - s.first, ab) / len2;
        const Vec2 foot = tau <= 0 ? s.first : tau >= 1 ? s.second : s.first + tau * ab;
        const float d2 = screenDist2(view, foot, mouse);
        if (d2 < best) {
            best = d2;
            r.pos = foot;
            r.label = "Edge";
            r.snapped = true;
        }
    }
    if (r.snapped) return r;

    // The grid has no reach limit: once it is on, a mouse that caught nothing else still snaps.
    if (grid != SnapGrid::Off) {
        r.pos = snapPoint(r.pos, grid, false, scene.hardware);
        r.label = "Grid";
        r.snapped = true;
    }
    return r;
}
