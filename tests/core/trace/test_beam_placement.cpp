#include <gtest/gtest.h>

#include <cmath>

#include "core/model/catalog.h"
#include "core/trace/beam_placement.h"
#include "core/trace/trace.h"
#include "support/builders.h"

using namespace lf;
using namespace lf::testing;

namespace {

double turn(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

// A laser along +X and the element placed on its beam; where the strongest
// ray leaves the element, or {0, 0} when none does.
Vec2 beamAfter(const Element& placed) {
    Scene s = bench({at(makePreset(PresetId::Laser), 50, 200, 0), placed});
    TraceSettings settings;
    settings.threads = 1;
    const TraceResult r = trace(s, settings);
    const Vec2 o{placed.x, placed.y};
    Vec2 out{0, 0};
    float strongest = 0;
    for (const Segment& seg : r.segments) {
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
    const BeamPoint beam{true, {200, 200}, {1, 0}};
    const struct {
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
    Element src = makePreset(PresetId::Laser);
    EXPECT_FALSE(placeOnBeam(src, beam, true));
}

TEST(BeamPlacement, FoldAnglesReflectTheBeamByNinetyDegreesTowardTheSide) {
    for (double heading : {0.0, 90.0, 180.0, -90.0, 30.0, -135.0}) {
        const Vec2 d = dirFromDeg(heading);
        for (bool left : {true, false}) {
            const Vec2 u = dirFromDeg(foldAngle(d, left));
            const Vec2 r = d - 2 * dot(d, u) * u;  // the reflection off a face with normal u
            const Vec2 want = foldedDirection(d, left);
            EXPECT_NEAR(r.x, want.x, 1e-12) << heading;
            EXPECT_NEAR(r.y, want.y, 1e-12) << heading;
            EXPECT_NEAR(dot(d, want), 0, 1e-12) << heading;
            EXPECT_LT(dot(d, u), 0) << heading << ": the beam meets the reflecting face";
            EXPECT_EQ(cross(d, want) > 0, left) << heading;
        }
    }
}

TEST(BeamPlacement, PlacedOnALaserBeamTheTracerAgrees) {
    // Mirrors send the beam on at 90 degrees; facing elements pass it on or catch it.
    for (bool left : {true, false}) {
        Element m = makePreset(PresetId::FlatMirror);
        ASSERT_TRUE(placeOnBeam(m, BeamPoint{true, {200, 200}, {1, 0}}, left));
        const Vec2 out = beamAfter(m);
        EXPECT_NEAR(out.x, 0, 1e-6) << (left ? "left" : "right");
        EXPECT_NEAR(out.y, left ? 1 : -1, 1e-6) << (left ? "left" : "right");
    }
    for (PresetId id : {PresetId::Polarizer, PresetId::QuarterWave}) {
        Element e = makePreset(id);
        ASSERT_TRUE(placeOnBeam(e, BeamPoint{true, {200, 200}, {1, 0}}, true));
        EXPECT_NEAR(beamAfter(e).x, 1, 1e-9) << e.name;
    }
    Element det = makePreset(PresetId::Detector);
    ASSERT_TRUE(placeOnBeam(det, BeamPoint{true, {200, 200}, {1, 0}}, true));
    Scene s = bench({at(makePreset(PresetId::Laser), 50, 200, 0), det});
    TraceSettings settings;
    settings.threads = 1;
    const TraceResult r = trace(s, settings);
    EXPECT_GT(r.emitted, 0);
    EXPECT_NEAR(r.onDetectors, r.emitted, 1e-9);
}

TEST(BeamPlacement, FindsTheRayNearAPointAndTheBeamIntoAnElement) {
    const std::vector<Segment> segments = {
        {{0, 0}, {100, 0}, 550, 1},
        {{100, 0}, {100, 100}, 550, 0.5f},
        {{0, 50}, {40, 50}, 550, 0},  // a ray too faint to draw
    };
    const BeamPoint near = nearestBeam(segments, {40, 3}, 5);
    ASSERT_TRUE(near.found);
    EXPECT_NEAR(near.at.x, 40, 1e-12);
    EXPECT_NEAR(near.at.y, 0, 1e-12);
    EXPECT_NEAR(near.dir.x, 1, 1e-12);
    EXPECT_FALSE(nearestBeam(segments, {40, 10}, 5).found);
    EXPECT_FALSE(nearestBeam(segments, {20, 50}, 5).found);
    EXPECT_TRUE(onLeftOf(near, {40, 3}));
    EXPECT_FALSE(onLeftOf(near, {40, -3}));

    const BeamPoint into = beamInto(segments, elementAt(ElemType::Mirror, 100, 0, 135));
    ASSERT_TRUE(into.found);
    EXPECT_NEAR(into.dir.x, 1, 1e-12);
    EXPECT_FALSE(beamInto(segments, elementAt(ElemType::Mirror, 300, 300)).found);
}
