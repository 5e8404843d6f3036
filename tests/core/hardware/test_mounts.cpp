#include "core/hardware/mounts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "core/hardware/hardware_check.h"
#include "core/hardware/mount_trace.h"
#include "core/model/examples.h"
#include "support/builders.h"

namespace lf {
namespace {

using namespace lf::testing;

Element mounted(Element e, MountKind kind) {
    e.mount = kind;
    return e;
}

// The outline seen in the element's own frame: extent behind and ahead of
// the origin, half width, and where the post stands along the axis.
struct LocalOutline {
    double back, front, halfWidth, postU;
};

LocalOutline localOutline(const Footprint& f, const Element& e) {
    const Vec2 o{e.x, e.y}, u = dirFromDeg(e.angle), v{-u.y, u.x};
    LocalOutline out{-1e9, -1e9, 0, dot(f.post - o, u)};
    for (const Vec2& c : f.corners) {
        out.back = std::max(out.back, -dot(c - o, u));
        out.front = std::max(out.front, dot(c - o, u));
        out.halfWidth = std::max(out.halfWidth, std::fabs(dot(c - o, v)));
    }
    // The post lies on the axis whatever the angle.
    EXPECT_NEAR(dot(f.post - o, v), 0, 1e-9);
    return out;
}

// Each kind's outline and post at three angles: the body turns with the optic.
TEST(Mounts, FootprintPlacementPerKindAndAngle) {
    // clang-format off
    const struct {
        const char* name;
        Element e;
        LocalOutline want;
    } cases[] = {
        {"kinematic mirror, 1 in", mounted(ofType(ElemType::Mirror), MountKind::Default), {24, 0, 20.95, -8}},
        {"kinematic mirror, 2 in", [] { Element e = ofType(ElemType::Mirror); e.size = 50.8; return e; }(),
         {30, 0, 38.1, -10}},
        {"fixed lens, 1/2 in, thin", [] { Element e = lens(LensShape::Biconvex, 100, 100, 2); e.size = 12.7; return e; }(),
         {5, 5, 12.7, 0}},
        {"lens tube, 1 in", mounted(lens(LensShape::Biconvex, 200, 200, 3), MountKind::LensTube), {19.1, 19.1, 19.05, 0}},
        {"detector head, 1 in", ofType(ElemType::Detector), {25, 0, 19.05, -12.5}},
        {"post only", ofType(ElemType::BeamBlock), {6.35, 6.35, 6.35, 0}},
        {"laser housing", [] { Element e = source(SourceKind::Laser, 5); e.size = 2; return e; }(), {40, 0, 12.7, -20}},
        {"custom 30 x 10, 4 behind", [] { Element e = mounted(ofType(ElemType::Mirror), MountKind::Custom);
                                          e.mountWidth = 30; e.mountDepth = 10; e.mountOffset = -4; return e; }(),
         {9, 1, 15, -4}},
    };
    // clang-format on
    for (const auto& c : cases)
        for (double angle : {0.0, 90.0, 33.7}) {
            Element e = at(c.e, 200, 150, angle);
            sanitize(e);
            Footprint f;
            ASSERT_TRUE(footprintOf(e, false, f)) << c.name;
            const LocalOutline got = localOutline(f, e);
            const std::string where = std::string(c.name) + " at " + std::to_string(angle) + " deg";
            EXPECT_NEAR(got.back, c.want.back, 1e-9) << where;
            EXPECT_NEAR(got.front, c.want.front, 1e-9) << where;
            EXPECT_NEAR(got.halfWidth, c.want.halfWidth, 1e-9) << where;
            EXPECT_NEAR(got.postU, c.want.postU, 1e-9) << where;
        }
    Footprint f;
    EXPECT_FALSE(footprintOf(mounted(ofType(ElemType::Mirror), MountKind::None), false, f));
}

Footprint footprintAt(ElemType type, double x, double y, double angle) {
    Footprint f;
    EXPECT_TRUE(footprintOf(sanitized(elementAt(type, x, y, angle)), false, f));
    return f;
}

TEST(Mounts, OverlapNeedsMoreThanTouching) {
    // Two 1 in kinematic mounts side by side, 41.9 mm wide.
    const Footprint a = footprintAt(ElemType::Mirror, 100, 100, 0);
    const struct {
        const char* name;
        Footprint b;
        bool overlap;
    } cases[] = {
        {"touching side by side", footprintAt(ElemType::Mirror, 100, 141.9, 0), false},
        {"a millimetre into it", footprintAt(ElemType::Mirror, 100, 140.9, 0), true},
        {"gap behind", footprintAt(ElemType::Mirror, 75, 100, 0), false},
        // Turned 45 deg, its corner reaches into a's outline only when close enough.
        {"corner clear", footprintAt(ElemType::Mirror, 100, 160, 45), false},
        {"corner in", footprintAt(ElemType::Mirror, 100, 150, 45), true},
    };
    for (const auto& c : cases) EXPECT_EQ(footprintsOverlap(a, c.b), c.overlap) << c.name;
}

// A collimated 10 mm beam runs along y = 100 to a bare detector; a mirror
// facing up stands above it, its mount body reaching 2 mm below the axis.
Scene beamPastAMount() {
    Element beam = at(source(SourceKind::Collimated, 101), 40, 100);
    beam.size = 10;
    beam.mount = MountKind::None;
    Element sensor = mounted(at(ofType(ElemType::Detector), 300, 100, 180), MountKind::None);
    sensor.size = 40;
    Element m = at(ofType(ElemType::Mirror), 150, 115, 90);
    m.size = 12.7;  // a 1/2 in kinematic mount: 17 mm deep, so down to y = 98
    return bench({beam, sensor, m});
}

TEST(Mounts, MountsBlockLightTakesExactlyTheBlockedShareFromTheDetector) {
    Scene scene = beamPastAMount();
    const double open = traceBench(scene, TraceSettings{}).hits[2].size();
    ASSERT_EQ(open, 101);
    const std::vector<Collision> found = findCollisions(scene, TraceSettings{});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, CollisionKind::InBeam);
    EXPECT_EQ(found[0].elementIds, std::vector<int>{3});
    EXPECT_EQ(found[0].sourceId, 1);

    auto power = [](const TraceResult& r) {
        double p = 0;
        for (const DetHit& h : r.hits.at(2)) p += h.power;
        return p;
    };
    const double before = power(traceBench(scene, TraceSettings{}));
    scene.hardware.mountsBlockLight = true;
    const TraceResult blocked = traceBench(scene, TraceSettings{});
    EXPECT_NEAR(before - power(blocked), found[0].powerBlocked_mW, 1e-12);
    // Rays above y = 98 of the 90..110 band: 7 mm of 10, within one ray's share.
    EXPECT_NEAR(found[0].powerBlocked_mW / before, 0.7, 0.011);
    // The stopped light is booked as absorbed, and only real detectors keep hits.
    EXPECT_NEAR(blocked.onDetectors, power(blocked), 1e-12);
    EXPECT_NEAR(blocked.emitted, blocked.onDetectors + blocked.absorbed + blocked.leftBench, 1e-9);
    EXPECT_EQ(blocked.hits.size(), 1u);
}

TEST(Mounts, MountClearOfTheBeamIsNotReported) {
    Scene scene = beamPastAMount();
    scene.elements[2].y = 130;  // the body now ends at y = 113, above the beam
    EXPECT_TRUE(findCollisions(scene, TraceSettings{}).empty());
}

// What each built-in bench really holds: mount bodies beside sensors and
// lenses catch stray light, a laser's face takes the Michelson's return, a
// detector head hangs over the board's edge. No two mounts overlap.
TEST(Mounts, ExamplesReportWhatTheyContain) {
    const std::set<std::string> want[] = {
        {"in beam: Grating 600/mm", "in beam: Focusing lens f=150", "in beam: Line sensor"},
        {"in beam: Collimating mirror", "in beam: Focusing mirror"},
        {},
        {"in beam: Dichroic (reflects 400-520 nm)"},
        {"in beam: HeNe laser"},
        {"in beam: s arm (after analyzer)", "in beam: p arm (transmitted)"},
        {"off board: p arm (after analyzer)"},
    };
    ASSERT_EQ(std::size(want), size_t(exampleCount()));
    for (int i = 0; i < exampleCount(); ++i) {
        const Scene scene = makeExample(i);
        std::set<std::string> got;
        for (const Collision& c : findCollisions(scene, TraceSettings{})) {
            const char* kind = c.kind == CollisionKind::Overlap  ? "overlap: "
                               : c.kind == CollisionKind::InBeam ? "in beam: "
                                                                 : "off board: ";
            got.insert(kind + scene.find(c.elementIds[0])->name);
        }
        EXPECT_EQ(got, want[i]) << exampleName(i);
    }
}

}  // namespace
}  // namespace lf
