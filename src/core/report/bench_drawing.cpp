/*
 * Collects a bench into flat lists of lines, circles and texts, each tagged with its layer.
 * benchDrawing goes from the board and its holes to the elements, their mounts and posts, the
 * traced rays and, when beams are given, their envelopes. The helpers work in the same board
 * millimetres, so nothing is scaled on the way.
 */
#include "core/report/bench_drawing.h"

#include <algorithm>

#include "core/hardware/bill_of_materials.h"
#include "core/hardware/mounts.h"
#include "core/model/board_grid.h"
#include "core/model/geometry.h"

namespace lf {

namespace {

// Layer colours by the drawing-colour index every CAD program shares.
constexpr DrawingLayerInfo kLayers[kDrawingLayers] = {
    {"BOARD", 8}, {"HOLES", 9}, {"OPTICS", 5}, {"MOUNTS", 3}, {"POSTS", 6}, {"BEAMS", 1}, {"LABELS", 7},
};
// Hole diameters of the threads' clearance: 1/4-20 and M6.
constexpr double kImperialHoleMm = 6.35, kMetricHoleMm = 6;
constexpr double kLabelHeightMm = 3, kHoleLabelHeightMm = 2;

// Joins each corner to the next, and the modulo closes the outline: four corners give four lines,
// the last from corner 3 back to corner 0.
void addOutline(BenchDrawing& d, DrawingLayer layer, const std::vector<Vec2>& corners) {
    for (size_t i = 0; i < corners.size(); ++i)
        d.lines.push_back({layer, corners[i], corners[(i + 1) % corners.size()]});
}

// An element's outline: its box in its own frame.
std::vector<Vec2> elementOutline(const Element& e) {
    double uMin = 0, uMax = 0, halfWidth = 0;
    localBounds(e, uMin, uMax, halfWidth);
    // v is u turned 90 degrees counter-clockwise. The corners below run round the box in order, as
    // addOutline needs; any other order would draw crossing lines.
    const Vec2 o = elementOrigin(e), u = dirFromDeg(e.angle), v{-u.y, u.x};
    return {o + u * uMin - v * halfWidth, o + u * uMax - v * halfWidth, o + u * uMax + v * halfWidth,
            o + u * uMin + v * halfWidth};
}

// Both edges of a run's envelope, sampled every millimetre or so.
void addEnvelope(BenchDrawing& d, const BeamBranch& branch, const BeamRun& run) {
    constexpr int kMaxSamples = 400;
    const double len = length(run.b - run.a);
    // Must come before the division by len below; a run marked as a jump gets no envelope.
    if (len <= 0 || run.jump) return;
    const Vec2 dir = (run.b - run.a) * (1 / len), across{-dir.y, dir.x};
    // One step per whole millimetre, between 1 and 400: 0.6 mm gives 1 step, 250.7 mm gives 250,
    // and 1000 mm gives 400 steps of 2.5 mm.
    const int n = std::clamp(int(len), 1, kMaxSamples);
    Vec2 prevL, prevR;
    for (int i = 0; i <= n; ++i) {
        const double s = len * i / n;
        const double w = figuresAlong(branch, run, s, true).radius;
        const Vec2 c = run.a + dir * s, l = c + across * w, r = c - across * w;
        if (i > 0) {
            d.lines.push_back({DrawingLayer::Beams, prevL, l});
            d.lines.push_back({DrawingLayer::Beams, prevR, r});
        }
        prevL = l;
        prevR = r;
    }
}

}  // namespace

// Indexes kLayers by the enum's value, so the table must keep the order of DrawingLayer.
const DrawingLayerInfo& layerInfo(DrawingLayer layer) { return kLayers[int(layer)]; }

BenchDrawing benchDrawing(const Scene& scene, const TraceResult& trace, const BeamTrace* beams) {
    BenchDrawing d;
    const BoardHardware& hw = scene.hardware;
    const double w = boardWidthMm(scene), h = boardDepthMm(scene);
    addOutline(d, DrawingLayer::Board, {{0, 0}, {w, 0}, {w, h}, {0, h}});
    const double holeRadius = (hw.metric ? kMetricHoleMm : kImperialHoleMm) / 2;
    const int columns = holeCount(hw, w), rows = holeCount(hw, h);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) d.circles.push_back({DrawingLayer::Holes, holeCentre(hw, c, r), holeRadius});
    for (const Element& e : scene.elements) {
        addOutline(d, DrawingLayer::Optics, elementOutline(e));
        d.texts.push_back({DrawingLayer::Labels, Vec2{e.x, e.y} + Vec2{2, 2}, kLabelHeightMm, e.name});
    }
    for (const Footprint& f : footprints(scene)) {
        if (f.body.width > 0 && f.body.back + f.body.front > 0 && f.body.kind != MountKind::PostOnly)
            addOutline(d, DrawingLayer::Mounts, {f.corners.begin(), f.corners.end()});
        // Stands outside the test above, so a post gets its circle even when no mount body is
        // drawn.
        d.circles.push_back({DrawingLayer::Posts, f.post, postDiameter(hw.metric) / 2});
        // The hole (column, row) the post takes, beside it.
        const Element& e = *scene.find(f.elementId);
        // The text is placed by its lower left, 4 mm below the post's centre; being 2 mm high, its
        // top lies 2 mm below that centre.
        d.texts.push_back(
            {DrawingLayer::Labels, f.post + Vec2{2, -2 - kHoleLabelHeightMm}, kHoleLabelHeightMm, holeLabel(scene, e)});
    }
    for (const Segment& s : trace.segments) d.lines.push_back({DrawingLayer::Beams, s.a, s.b});
    if (beams)
        for (const BeamBranch& b : beams->branches)
            for (const BeamRun& run : b.runs) addEnvelope(d, b, run);
    return d;
}

}  // namespace lf
