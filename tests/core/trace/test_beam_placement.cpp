/*
 * Tests putting elements onto beams: the angle an element gets there, the search for a beam near a
 * point or an element, and the sliding of a point along a beam to the grid. A BeamPoint carries
 * the result of a search, with the place, the direction and the two ends of the run, and
 * placeOnBeam and alongToGrid take it as input. Some tests build it by hand to check the geometry
 * alone; others put the placed element on a bench with a laser and ask the tracer whether the
 * light really goes that way.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/model/catalog.h"
#include "core/trace/beam_placement.h"
#include "core/trace/trace.h"
#include "support/builders.h"

using namespace lf;
using namespace lf::testing;

namespace {

// The difference between two angles the short way round, from 0 to 180, so that 180 and -180 count
// as equal.
double turn(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

// A beam heading along dir through at, on a run of 100 mm either side.
BeamPoint beamThrough(Vec2 at, Vec2 dir) { return {true, at, dir, at - 100 * dir, at + 100 * dir}; }

// A laser along +X and the element placed on its beam; where the strongest
// ray leaves the element, or {0, 0} when none does.
Vec2 beamAfter(const Element& placed) {
    // The laser stands at (50, 200) and shines along +X, so the placed element has to be on y =
    // 200 to be hit.
    Scene s = bench({at(makePreset(PresetId::Laser), 50, 200, 0), placed});
    TraceSettings settings;
    settings.threads = 1;
    const TraceResult r = trace(s, settings);
    const Vec2 o{placed.x, placed.y};
    Vec2 out{0, 0};
    float strongest = 0;
    for (const Segment& seg : r.segments) {
        // A ray leaving the element starts within 2 mm of its centre and runs on for more than 20.
        // The incoming ray starts at the laser, so it does not match. Among several, the strongest
        // wins.
        if (length(seg.a - o) < 2 && length(seg.b - o) > 20 && seg.power > strongest) {
            strongest = seg.power;
            const Vec2 d = seg.b - seg.a;
            out = d * (1 / length(d));
        }
    }
    return out;
}

}  // namespace

TEST(BeamPlacement, AnglesOnAHorizontalBeam) {
    const BeamPoint beam = beamThrough({200, 200}, {1, 0});
    const struct {
        // Three groups: elements that fold the beam stand at 135 or -135 depending on the side,
        // those it passes through face along it at 0, and those that catch or stop it look back at
        // 180. The side matters only to the first group.
        PresetId preset;
        bool left;
        double angle;  // degrees
    } cases[] = {
        {PresetId::FlatMirror, true, 135},   {PresetId::FlatMirror, false, -135}, {PresetId::ConcaveMirror, true, 135},
        {PresetId::BeamSplitter, true, 135}, {PresetId::Dichroic, false, -135},   {PresetId::GratingR, true, 135},
        {PresetId::Biconvex, true, 0},       {PresetId::PlanoConvex, false, 0},   {PresetId::GratingT, true, 0},
        {PresetId::Polarizer, true, 0},      {PresetId::QuarterWave, true, 0},    {PresetId::Aperture, true, 180},
        {PresetId::BeamBlock, true, 180},    {PresetId::Detector, false, 180},
    };
    for (const auto& c : cases) {
        Element e = makePreset(c.preset);
        ASSERT_TRUE(placeOnBeam(e, beam, c.left)) << e.name;
        EXPECT_LT(turn(e.angle, c.angle), 1e-9) << e.name << (c.left ? " left" : " right") << ": " << e.angle;
        EXPECT_DOUBLE_EQ(e.x, 200) << e.name;
        EXPECT_DOUBLE_EQ(e.y, 200) << e.name;
    }
    // A source makes its own beam, so placing it on another is refused.
    Element src = makePreset(PresetId::Laser);
    EXPECT_FALSE(placeOnBeam(src, beam, true));
}

TEST(BeamPlacement, FoldAnglesReflectTheBeamByNinetyDegreesTowardTheSide) {
    for (double heading : {0.0, 90.0, 180.0, -90.0, 30.0, -135.0}) {
        const Vec2 d = dirFromDeg(heading);
        for (bool left : {true, false}) {
            // For a heading of 0 and left, u points to 135 degrees and d·u is -0.707, so the
            // reflection below gives (1, 0) + 1.414 u = (0, 1), a turn to the left.
            const Vec2 u = dirFromDeg(foldAngle(d, left));
            const Vec2 r = d - 2 * dot(d, u) * u;  // the reflection off a face with normal u
            const Vec2 want = foldedDirection(d, left);
            EXPECT_NEAR(r.x, want.x, 1e-12) << heading;
            EXPECT_NEAR(r.y, want.y, 1e-12) << heading;
            EXPECT_NEAR(dot(d, want), 0, 1e-12) << heading;
            EXPECT_LT(dot(d, u), 0) << heading << ": the beam meets the reflecting face";
            // The cross product is positive for a turn to the left.
            EXPECT_EQ(cross(d, want) > 0, left) << heading;
        }
    }
}

TEST(BeamPlacement, PlacedOnALaserBeamTheTracerAgrees) {
    // Mirrors send the beam on at 90 degrees; facing elements pass it on or catch it.
    for (bool left : {true, false}) {
        Element m = makePreset(PresetId::FlatMirror);
        ASSERT_TRUE(placeOnBeam(m, beamThrough({200, 200}, {1, 0}), left));
        const Vec2 out = beamAfter(m);
        EXPECT_NEAR(out.x, 0, 1e-6) << (left ? "left" : "right");
        EXPECT_NEAR(out.y, left ? 1 : -1, 1e-6) << (left ? "left" : "right");
    }
    for (PresetId id : {PresetId::Polarizer, PresetId::QuarterWave}) {
        Element e = makePreset(id);
        ASSERT_TRUE(placeOnBeam(e, beamThrough({200, 200}, {1, 0}), true));
        EXPECT_NEAR(beamAfter(e).x, 1, 1e-9) << e.name;
    }
    Element det = makePreset(PresetId::Detector);
    ASSERT_TRUE(placeOnBeam(det, beamThrough({200, 200}, {1, 0}), true));
    Scene s = bench({at(makePreset(PresetId::Laser), 50, 200, 0), det});
    TraceSettings settings;
    settings.threads = 1;
    const TraceResult r = trace(s, settings);
    // Without light the next comparison would hold trivially, as 0 equals 0.
    EXPECT_GT(r.emitted, 0);
    // A detector facing the beam has to catch the full emitted power.
    EXPECT_NEAR(r.onDetectors, r.emitted, 1e-9);
}

TEST(BeamPlacement, FindsTheBeamIntoAnElement) {
    const std::vector<Segment> segments = {
        {{0, 0}, {100, 0}, 550, 1},
        {{100, 0}, {100, 100}, 550, 0.5f},
    };
    // Both segments touch (100, 0), but only the first ends there. The beam into the mirror
    // therefore heads along +X, not up along the second.
    const BeamPoint into = beamInto(segments, elementAt(ElemType::Mirror, 100, 0, 135));
    ASSERT_TRUE(into.found);
    EXPECT_NEAR(into.dir.x, 1, 1e-12);
    EXPECT_FALSE(beamInto(segments, elementAt(ElemType::Mirror, 300, 300)).found);
}

TEST(BeamAxes, FollowEachSourcesCentralRayThroughItsFolds) {
    // A 5-ray laser along a hole row, folded up by a mirror on the row: the
    // axis runs exactly along the row, then up through the mirror's centre.
    Element laser = at(makePreset(PresetId::Laser), 50, 114.3, 0);
    // An odd number, so that one ray runs along the middle.
    laser.rays = 5;
    Element m = makePreset(PresetId::FlatMirror);
    ASSERT_TRUE(placeOnBeam(m, beamThrough({215.9, 114.3}, {1, 0}), true));
    const std::vector<BeamAxis> axes = beamAxes(bench({laser, m}), TraceSettings{});
    // One axis for each straight run: laser to mirror, then mirror onward.
    ASSERT_EQ(axes.size(), 2u);
    // Exact on purpose: a rounding error here would put elements placed on the axis off the hole
    // row.
    EXPECT_EQ(axes[0].a.y, 114.3);
    EXPECT_EQ(axes[0].b.y, 114.3);
    EXPECT_NEAR(axes[0].b.x, 215.9, 1e-9);
    EXPECT_EQ(axes[0].halfWidth, laser.size / 2);
    EXPECT_NEAR(axes[1].a.x, 215.9, 1e-9);
    EXPECT_NEAR(axes[1].b.x, 215.9, 1e-9);
    EXPECT_GT(axes[1].b.y, 300);

    // A point source's axis is its middle ray, of no width; an area source's starts at its centre.
    const struct {
        SourceKind kind;
        double halfWidth;
    } kinds[] = {{SourceKind::Point, 0}, {SourceKind::DiffuseArea, 12.7}, {SourceKind::Collimated, 12.7}};
    for (const auto& k : kinds) {
        // Heading 90 degrees, so the axis must keep x = 100 while y grows. Half of the size 25.4
        // gives the widths of 12.7 expected above.
        Element src = at(source(k.kind, 9), 100, 100, 90);
        src.size = 25.4;
        src.spreadDeg = 30;
        const std::vector<BeamAxis> one = beamAxes(bench({src}), TraceSettings{});
        ASSERT_EQ(one.size(), 1u) << int(k.kind);
        EXPECT_NEAR(one[0].a.x, 100, 1e-9) << int(k.kind);
        EXPECT_NEAR(one[0].b.x, 100, 1e-9) << int(k.kind);
        EXPECT_GT(one[0].b.y, one[0].a.y) << int(k.kind);
        EXPECT_EQ(one[0].halfWidth, k.halfWidth) << int(k.kind);
    }
    Element dark = at(makePreset(PresetId::Laser), 50, 50, 0);
    // A source without power has no axis at all.
    dark.power_mW = 0;
    EXPECT_TRUE(beamAxes(bench({dark}), TraceSettings{}).empty());
}

TEST(BeamAxes, PullReachesTheBeamsWidthAndMore) {
    // Two parallel axes 10 apart, each of half-width 1. A point is in reach up to half-width plus
    // pull: with a pull of 2 that is 3, so 2.9 is found and 3.1 is not. At y = 6 with a pull of 8
    // both are in reach, at distances 6 and 4, and the nearer wins.
    const std::vector<BeamAxis> axes = {{{0, 0}, {100, 0}, 1}, {{0, 10}, {100, 10}, 1}};
    const struct {
        Vec2 p;
        double pull;
        bool found;
        double y;  // of the axis found
    } cases[] = {
        {{50, 2.9}, 2, true, 0},     // within width and pull
        {{50, 3.1}, 2, false, 0},    // just beyond
        {{50, 6}, 8, true, 10},      // both in reach: the nearer
        {{-2, 0}, 3, true, 0},       // behind the start, within reach of its end
        {{-2, 0}, 0.5, false, 0},
    };
    for (const auto& c : cases) {
        const BeamPoint b = nearestAxis(axes, c.p, c.pull);
        ASSERT_EQ(b.found, c.found) << c.p.x << "," << c.p.y << " pull " << c.pull;
        // Without a find, the other fields of the result mean nothing here.
        if (!b.found) continue;
        EXPECT_EQ(b.at.y, c.y) << c.p.x << "," << c.p.y;
        EXPECT_EQ(b.from.y, c.y);
        EXPECT_EQ(b.to.x, 100);
    }
}

TEST(BeamAxes, AlongToGridSlidesOnTheRunToTheNearestCrossing) {
    // A pitch of 25.4 starting at 12.7, so the lines lie at 12.7 + 25.4 n. From x = 200 the
    // neighbours are 190.5 and 215.9, and 190.5 is nearer.
    const GridLines holes{25.4, 12.7};
    const struct {
        const char* name;
        Vec2 from, to, at;
        GridLines grid;
        Vec2 want;
    } cases[] = {
        {"along a hole row", {0, 114.3}, {400, 114.3}, {200, 114.3}, holes, {190.5, 114.3}},
        {"off the rows: only along", {0, 110}, {400, 110}, {200, 110}, holes, {190.5, 110}},
        {"up a column, nearly", {215.9 + 1e-14, 114.3}, {215.9 - 1e-14, 400}, {215.9, 300}, holes, {215.9, 292.1}},
        {"diagonal through holes", {12.7, 12.7}, {212.7, 212.7}, {60, 60}, holes, {63.5, 63.5}},
        {"nearest line past the end", {0, 114.3}, {180, 114.3}, {179, 114.3}, holes, {165.1, 114.3}},
        {"no crossing on the run", {170, 114.3}, {180, 114.3}, {175, 114.3}, holes, {175, 114.3}},
        {"no grid", {0, 114.3}, {400, 114.3}, {200.3, 114.3}, GridLines{}, {200.3, 114.3}},
        {"quarter inch", {0, 50}, {0, 400}, {0, 101}, {6.35, 0}, {0, 101.6}},
    };
    for (const auto& c : cases) {
        // The direction stays (1, 0) even for vertical and diagonal runs; the wanted points follow
        // the line between the two ends.
        BeamPoint b{true, c.at, {1, 0}, c.from, c.to};
        const Vec2 p = alongToGrid(b, c.grid);
        EXPECT_NEAR(p.x, c.want.x, 1e-12) << c.name;
        EXPECT_NEAR(p.y, c.want.y, 1e-12) << c.name;
    }
    // Within a hair of a hole centre it is the hole centre, bit for bit, as the grid has it.
    const double column = std::round((215.9 - 12.7) / 25.4) * 25.4 + 12.7, row = 11 * 25.4 + 12.7;
    const Vec2 p = alongToGrid(BeamPoint{true, {215.9, 300}, {0, 1}, {column + 1e-13, 114.3}, {column - 1e-13, 400}}, holes);
    EXPECT_EQ(p.x, column);
    EXPECT_EQ(p.y, row);
}

TEST(BeamAxes, AnElementSitsOnAnAxisThatRunsThroughOrToIt) {
    // One axis along y = 100 that ends at x = 200. The expected off is the sideways distance: a
    // lens centred 3 beyond the end still counts as on it with 0, one at y = 105.4 is 5.4 off.
    const std::vector<BeamAxis> axes = {{{0, 100}, {200, 100}, 1}};
    const struct {
        const char* name;
        Element e;
        double off;
    } cases[] = {
        {"detector at the run's end", elementAt(ElemType::Detector, 200, 100, 180), 0},
        {"lens centre past the end", elementAt(ElemType::Lens, 203, 100), 0},
        {"lens moved aside", elementAt(ElemType::Lens, 150, 105.4), 5.4},
        {"far beyond the end", elementAt(ElemType::Detector, 400, 100), INFINITY},
    };
    for (const auto& c : cases) {
        Element e = c.e;
        e.size = 25.4;
        double off = 0;
        const BeamPoint on = axisPast(axes, e, off);
        // Infinity needs its own branch, since the difference of two infinities is NaN and no
        // tolerance would accept it.
        if (std::isinf(c.off)) {
            EXPECT_FALSE(on.found) << c.name;
            EXPECT_TRUE(std::isinf(off)) << c.name;
            continue;
        }
        ASSERT_TRUE(on.found) << c.name;
        EXPECT_NEAR(off, c.off, 1e-9) << c.name;
        EXPECT_NEAR(on.at.y, 100, 1e-12) << c.name;
    }
}

TEST(BeamPlacement, AFoldOfANearlyVerticalBeamIsAWholeDegree) {
    // The beam after a first fold heads up with a rounding error of 1e-16.
    const Vec2 up = dirFromDeg(90);
    // The test depends on that rounding error being there; with an x of exactly 0 it would prove
    // nothing.
    ASSERT_NE(up.x, 0.0);
    for (bool left : {true, false}) {
        Element m = makePreset(PresetId::FlatMirror);
        ASSERT_TRUE(placeOnBeam(m, beamThrough({100, 100}, up), left));
        // Compared exactly, so the error must not leak into the angle: 90 + 135 = 225 wraps to
        // -135, and 90 - 135 is -45.
        EXPECT_EQ(m.angle, left ? -135.0 : -45.0) << left;
    }
    Element det = makePreset(PresetId::Detector);
    ASSERT_TRUE(placeOnBeam(det, beamThrough({100, 100}, up), true));
    // Facing back along the beam is 90 + 180 = 270, which wraps to -90.
    EXPECT_EQ(det.angle, -90.0);
}
