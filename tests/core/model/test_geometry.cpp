/*
 * Checks the geometry functions against closed formulas and known figures: surface curvature and
 * sag, thick-lens data, the focal-length solver, placement, bounds and the text that names an
 * element. Most tests walk a table whose rows pair an input with the numbers or text it must give.
 * Several rows cast an odd number to an enum, which pins the fallback for unknown kinds. The
 * solver and anchor tests measure their results with lensInfo, so a fault there shows up in them
 * too. The tests share no state and can run in any order.
 */
#include "core/model/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "core/model/catalog.h"
#include "support/builders.h"
#include "support/random_element.h"

namespace lf {
namespace {

using namespace testing;

TEST(Geometry, CurvatureSigns) {
    const struct {
        LensShape shape;
        double c1, c2;
    } lenses[] = {
        {LensShape::Biconvex, 0.01, -0.02},  {LensShape::Biconcave, -0.01, 0.02}, {LensShape::PlanoConvex, 0.01, 0},
        {LensShape::PlanoConcave, -0.01, 0}, {LensShape::Meniscus, 0.01, 0.02},   {LensShape(17), 0.01, 0.02},
    };
    for (const auto& c : lenses) {
        double c1, c2;
        lensCurvatures(lens(c.shape, 100, 50, 5), c1, c2);
        EXPECT_DOUBLE_EQ(c1, c.c1) << "shape " << int(c.shape);
        EXPECT_DOUBLE_EQ(c2, c.c2) << "shape " << int(c.shape);
    }
    double c1, c2;
    // Radii of 0 and 1e-7 both end at a curvature of size 1e6, so the reciprocal is capped and a
    // zero radius gives no infinity. The shape still sets the sign.
    lensCurvatures(lens(LensShape::Biconvex, 0, 1e-7, 5), c1, c2);
    EXPECT_EQ(c1, 1e6);  // radii below a micron
    EXPECT_EQ(c2, -1e6);

    // For mirrors the concave flag sets the sign: radius 200 gives 0.005 when concave and -0.005
    // when convex. Spherical and parabolic mirrors have a fixed conic constant of 0 and -1, while
    // hyperbolic and custom conic ones pass on the element's own value.
    const struct {
        Element e;
        double c, k;
    } mirrors[] = {
        {mirror(MirrorShape::Flat, true, 200), 0, 0},
        {mirror(MirrorShape::Spherical, true, 200), 0.005, 0},
        {mirror(MirrorShape::Spherical, false, 200), -0.005, 0},
        {mirror(MirrorShape::Parabolic, true, 100), 0.01, -1},
        {mirror(MirrorShape::Hyperbolic, true, 100, -3), 0.01, -3},
        {mirror(MirrorShape::CustomConic, false, 100, 0.5), -0.01, 0.5},
        {mirror(MirrorShape::Spherical, true, 1e-9), 1e6, 0},
    };
    for (const auto& m : mirrors) {
        // Starts at a value no row expects, so a call that leaves k unwritten fails, even where
        // the right answer is 0.
        double k = 99;
        EXPECT_DOUBLE_EQ(mirrorCurvature(m.e, k), m.c) << "shape " << int(m.e.mShape);
        EXPECT_EQ(k, m.k) << "shape " << int(m.e.mShape);
    }
}

// The sag of a conic is c r^2 / (1 + sqrt(1 - (1 + k) c^2 r^2)). With c = 0.1, k = 0 and r = 20
// the root's argument is 1 - 4 = -3; the expected 40 is what remains when the root counts as 0.
// Flipping the sign of c flips the sag.
TEST(Geometry, ConicSag) {
    const struct {
        double c, k, r, sag;
    } cases[] = {
        {0, 0, 5, 0},
        {0.1, 0, 20, 40},  // beyond the sphere's reach: c r^2
        {0.01, 0, 5, 100 - std::sqrt(100 * 100 - 25)},
        {0.01, -1, 30, 0.01 * 900 / 2},  // parabola: r^2 / 2R
        {-0.01, 0, 5, -(100 - std::sqrt(100 * 100 - 25))},
    };
    for (const auto& c : cases) EXPECT_NEAR(conicSag(c.c, c.k, c.r), c.sag, 1e-12) << "c " << c.c << " r " << c.r;
}

TEST(Geometry, ThickLensData) {
    // Symmetric N-BK7 biconvex, 102.4 mm radii, 4 mm thick.
    const LensInfo bi = lensInfo(lens(LensShape::Biconvex, 102.4, 102.4, 4), kDLineNm);
    // With n = 1.5168 the power is 0.5168 * (2/102.4 - 0.5168 * 4 / (1.5168 * 102.4^2)) =
    // 0.010027, and its reciprocal is 99.735.
    EXPECT_NEAR(bi.efl, 99.735, 1e-3);
    EXPECT_NEAR(bi.bfl, 98.408, 1e-3);
    EXPECT_NEAR(bi.ffl, 98.408, 1e-3);
    // Positions along the axis are measured from the middle of the lens, so the vertices lie at -2
    // and 2. The rear principal plane is 2 + 98.408 - 99.735 = 0.673.
    EXPECT_NEAR(bi.frontPrincipal, -0.673, 1e-3);
    EXPECT_NEAR(bi.rearPrincipal, 0.673, 1e-3);
    // With air on both sides the nodal points coincide with the principal points, unless they are
    // set by hand as further down.
    EXPECT_EQ(bi.frontNodal, bi.frontPrincipal);
    // The maker's formula gives the datasheet's nd to its last digit.
    EXPECT_NEAR(bi.index, 1.5168, 5e-6);
    // Half the aperture is 12.7, where each face has fallen back by about 0.791. The edge is
    // therefore 4 - 1.581 = 2.419 thick.
    const double sag = 102.4 - std::sqrt(102.4 * 102.4 - 12.7 * 12.7);
    EXPECT_NEAR(bi.edgeThickness, 4 - 2 * sag, 1e-12);

    // Plano-convex: the front principal plane sits on the curved vertex.
    const LensInfo pc = lensInfo(lens(LensShape::PlanoConvex, 51.7, 51.7, 4), kDLineNm);
    // Half the thickness of 4 in front of the middle is -2, which is the front vertex.
    EXPECT_NEAR(pc.frontPrincipal, -2, 1e-12);
    EXPECT_GT(pc.rearPrincipal, -2);
    EXPECT_LT(pc.rearPrincipal, 2);
    // With a flat second face the thickness term drops out of the power, which leaves R / (n - 1)
    // exactly.
    EXPECT_NEAR(pc.efl, 51.7 / (pc.index - 1), 1e-9);

    // Afocal: power below 1e-12.
    const LensInfo flat = lensInfo(lens(LensShape::Biconvex, 1e13, 1e13, 3), kDLineNm);
    // Two radii of 1e13 give a power near 1e-13. The focal lengths are then reported as positive
    // infinity, and the principal planes fall back to the vertices at half the thickness of 3,
    // which keeps them finite for callers.
    EXPECT_TRUE(std::isinf(flat.efl) && flat.efl > 0);
    EXPECT_TRUE(std::isinf(flat.bfl) && std::isinf(flat.ffl));
    EXPECT_EQ(flat.frontPrincipal, -1.5);
    EXPECT_EQ(flat.rearPrincipal, 1.5);

    Element manual = lens(LensShape::Biconvex, 100, 100, 5);
    // With this flag set, the stored nodal positions replace the computed ones unchanged.
    manual.manualNodal = true;
    manual.nodal1 = -3;
    manual.nodal2 = 4;
    const LensInfo m = lensInfo(manual, kDLineNm);
    EXPECT_EQ(m.frontNodal, -3);
    EXPECT_EQ(m.rearNodal, 4);

    // The tracer's wavelengths see dispersion: blue focuses shorter.
    EXPECT_LT(lensInfo(lens(LensShape::Biconvex, 100, 100, 5), 450).efl,
              lensInfo(lens(LensShape::Biconvex, 100, 100, 5), 700).efl);
}

// The solver keeps the shape, so the shape decides the sign of the result and the target supplies
// its size: a biconcave lens asked for 50 ends at -50. The 90/40 meniscus diverges because its
// second face is the more strongly curved, 1/40 against 1/90.
TEST(Geometry, SolveLensForFocal) {
    const struct {
        const char* what;
        Element e;
        double target, efl;
    } cases[] = {
        {"biconvex", makePreset(PresetId::Biconvex), 150, 150},
        {"biconvex, negative target", makePreset(PresetId::Biconvex), -150, 150},
        {"biconcave for +50", makePreset(PresetId::Biconcave), 50, -50},
        {"plano-convex", makePreset(PresetId::PlanoConvex), 200, 200},
        {"plano-concave", makePreset(PresetId::PlanoConcave), 80, -80},
        {"converging meniscus", makePreset(PresetId::Meniscus), 120, 120},
        {"diverging meniscus", lens(LensShape::Meniscus, 90, 40, 4), 120, -120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Element e = c.e;
        sanitize(e);
        solveLensForFocal(e, c.target);
        // The tolerance is relative, one part in a million: 1.5e-4 for a focal length of 150.
        EXPECT_NEAR(lensInfo(e, kDLineNm).efl, c.efl, 1e-6 * std::fabs(c.efl));
    }

    // A default element is a mirror, so the solver must leave it alone. A target of 0, tried next,
    // has no lens that meets it and must not change the radius either.
    Element notLens;
    notLens.roc = 123;
    solveLensForFocal(notLens, 50);
    EXPECT_EQ(notLens.roc, 123);
    Element zero = makePreset(PresetId::Biconvex);
    const double r1 = zero.r1;
    solveLensForFocal(zero, 0);
    EXPECT_EQ(zero.r1, r1);

    // Too short a focal length for the aperture: the radii stop at their minimum.
    Element tight = makePreset(PresetId::Biconvex);
    solveLensForFocal(tight, 5);
    // A radius must exceed half the aperture, or the face could not span it; the solver stops 2 %
    // above that. With both radii at 1.02 h each face falls back about 0.82 h, so an edge of 0.5
    // needs a centre more than 1.6 h thick.
    EXPECT_GE(tight.r1, 1.02 * tight.size / 2 * (1 - 1e-9));
    EXPECT_GE(lensInfo(tight, kDLineNm).edgeThickness, 0.5 - 1e-5);
}

TEST(Geometry, OriginsAndOffsets) {
    Element e;
    e.x = 10;
    e.y = 20;
    e.angle = 90;
    e.piston_um = 1000;
    // Piston is given in micrometres and moves the element along its own direction. At 90 degrees,
    // 1000 um becomes (0, 1), which lifts the origin from y = 20 to 21.
    const Vec2 p = pistonOffset(e);
    EXPECT_NEAR(p.x, 0, 1e-15);
    EXPECT_NEAR(p.y, 1, 1e-15);
    EXPECT_NEAR(elementOrigin(e).y, 21, 1e-12);

    // A lens anchored at its front nodal point lies that far behind (x, y).
    Element l = makePreset(PresetId::Meniscus);
    l.x = 100;
    l.y = 50;
    l.angle = 30;
    // Nodal positions count from the middle of the lens and do not depend on the anchor, so one
    // reading serves all three rows.
    const LensInfo info = lensInfo(l, kDLineNm);
    const struct {
        LensAnchor anchor;
        double d;
    } anchors[] = {
        {LensAnchor::Centre, 0}, {LensAnchor::FrontNodal, info.frontNodal}, {LensAnchor::RearNodal, info.rearNodal}};
    for (const auto& a : anchors) {
        l.anchor = a.anchor;
        const Vec2 o = elementOrigin(l);
        const Vec2 expect = Vec2{100, 50} - dirFromDeg(30) * a.d;
        EXPECT_NEAR(o.x, expect.x, 1e-12) << "anchor " << int(a.anchor);
        EXPECT_NEAR(o.y, expect.y, 1e-12) << "anchor " << int(a.anchor);
    }
    // If the nodal offset were 0, the front nodal row would pass without testing anything.
    EXPECT_NE(info.frontNodal, 0);
}

// Bounds are in the element's own frame: u runs along its axis and halfWidth across it, both from
// the element's origin.
TEST(Geometry, LocalBounds) {
    auto src = [](SourceKind kind, double size) {
        Element e = ofType(ElemType::Source);
        e.srcKind = kind;
        e.size = size;
        return e;
    };
    // Every element made here is 20 wide, hence the half width of 10 in most rows. An empty
    // std::function tests false, so set may be left out.
    auto of = [](ElemType type, std::function<void(Element&)> set = nullptr) {
        Element e = ofType(type);
        e.size = 20;
        if (set) set(e);
        return e;
    };
    // The curved mirror rows rely on the default radius being 200, whose sag at a half width of 10
    // is about 0.25.
    const double sag200 = 200 - std::sqrt(200 * 200 - 10 * 10);
    // Some kinds add a margin for what is drawn around them. A laser of size 30 gives 15 + 2 = 17,
    // while one of size 2 stops at the minimum of 8; a point source ignores its size.
    const struct {
        const char* what;
        Element e;
        double uMin, uMax, halfWidth;
    } cases[] = {
        {"point source", src(SourceKind::Point, 30), -5, 5, 5},
        {"diffuse source", src(SourceKind::DiffuseArea, 30), -4, 0, 15},
        {"narrow laser", src(SourceKind::Laser, 2), -40, 0, 8},
        {"wide laser", src(SourceKind::Laser, 30), -40, 0, 17},
        {"collimated", src(SourceKind::Collimated, 30), -22, 0, 18},
        {"other source kind", src(SourceKind(7), 30), -22, 0, 18},
        {"flat mirror", of(ElemType::Mirror), -4, 0, 10},
        {"concave mirror", of(ElemType::Mirror, [](Element& e) { e.mShape = MirrorShape::Spherical; }), -4, sag200, 10},
        {"convex mirror",
         of(ElemType::Mirror,
            [](Element& e) {
                // A convex face falls back from its vertex at 0, so the 4 of backing starts behind
                // the rim, at -sag200 - 4.
                e.mShape = MirrorShape::Spherical;
                e.concave = false;
            }),
         -sag200 - 4, 0, 10},
        {"reflection grating", of(ElemType::Grating, [](Element& e) { e.gratingReflective = true; }), -4, 1, 10},
        {"transmission grating", of(ElemType::Grating), -1, 1, 10},
        {"cube splitter", of(ElemType::BeamSplitter, [](Element& e) { e.cube = true; }), -10, 10, 10},
        {"plate splitter", of(ElemType::BeamSplitter), -1, 1, 10},
        {"dichroic", of(ElemType::Dichroic), -1, 1, 10},
        {"aperture", of(ElemType::Aperture), -1, 1, 10},
        {"detector", of(ElemType::Detector), -7, 0, 12},
        {"beam block", of(ElemType::BeamBlock), -2, 2, 10},
        {"polarizer", of(ElemType::Polarizer), -1.5, 1.5, 10},
        {"wave plate", of(ElemType::WavePlate), -1.5, 1.5, 10},
        {"unknown kind", of(ElemType(42)), -1, 1, 10},
    };
    for (const auto& c : cases) {
        double uMin, uMax, halfWidth;
        localBounds(c.e, uMin, uMax, halfWidth);
        EXPECT_NEAR(uMin, c.uMin, 1e-12) << c.what;
        EXPECT_NEAR(uMax, c.uMax, 1e-12) << c.what;
        EXPECT_NEAR(halfWidth, c.halfWidth, 1e-12) << c.what;
    }

    // A biconvex lens bulges past both vertices.
    Element l = lens(LensShape::Biconvex, 50, 50, 6);
    l.size = 40;
    double uMin, uMax, halfWidth;
    localBounds(l, uMin, uMax, halfWidth);
    // Convex faces bend back from their vertices, so the vertices at half of 6 are the extremes
    // along the axis.
    EXPECT_DOUBLE_EQ(uMin, -3);
    EXPECT_DOUBLE_EQ(uMax, 3);
    Element cave = lens(LensShape::Biconcave, 50, 50, 6);
    cave.size = 40;
    localBounds(cave, uMin, uMax, halfWidth);
    // Concave faces reach past their vertices at the rim. At a half width of 20 the sag is 50 -
    // sqrt(2100) = 4.174, so the bounds are about 7.174 either way.
    const double sag = 50 - std::sqrt(2500 - 400);
    EXPECT_NEAR(uMin, -3 - sag, 1e-12);
    EXPECT_NEAR(uMax, 3 + sag, 1e-12);
}

// Whatever sanitize lets through, the drawing and the tracer get finite geometry.
TEST(Geometry, SanitizedElementsHaveFiniteGeometry) {
    // A fixed seed makes a failing case repeatable by its number.
    std::mt19937 rng(5);
    int failures = 0;
    std::string first;
    for (int n = 0; n < 20000; ++n) {
        Element e = testing::randomElement(rng);
        sanitize(e);
        double uMin, uMax, halfWidth;
        localBounds(e, uMin, uMax, halfWidth);
        const Vec2 o = elementOrigin(e);
        // A zero extent along u is allowed, but the width must be positive.
        bool ok = std::isfinite(uMin) && std::isfinite(uMax) && uMin <= uMax && halfWidth > 0 &&
                  std::isfinite(halfWidth) && std::isfinite(o.x) && std::isfinite(o.y);
        if (e.type == ElemType::Lens) {
            const LensInfo info = lensInfo(e, kDLineNm);
            // Focal lengths are left out on purpose, since a lens without power has infinite ones.
            ok = ok && std::isfinite(info.frontPrincipal) && std::isfinite(info.rearNodal) &&
                 std::isfinite(info.edgeThickness) && info.index > 1;
        }
        // Each failure is counted, but the text is kept for the first one alone, which keeps the
        // report short over 20000 cases.
        if (!ok && failures++ == 0) first = "case " + std::to_string(n) + ": " + describe(e);
    }
    EXPECT_EQ(failures, 0) << first;
}

// Retardance is matched with a small tolerance: 0.5 + 1e-10 still reads as a half-wave plate,
// while 0.3 gets the plain name. Source kind 9 reads as a collimated beam and lens shape 9 as a
// meniscus. The polarizing flag outranks the cube flag and changes the wording for both forms.
TEST(Geometry, Describe) {
    auto with = [](ElemType type, std::function<void(Element&)> set) {
        Element e = ofType(type);
        set(e);
        return e;
    };
    const struct {
        Element e;
        const char* text;
    } cases[] = {
        {with(ElemType::Source, [](Element& e) { e.srcKind = SourceKind::Point; }), "Point source"},
        {with(ElemType::Source, [](Element& e) { e.srcKind = SourceKind::DiffuseArea; }), "Diffuse area source"},
        {with(ElemType::Source, [](Element& e) { e.srcKind = SourceKind::Laser; }), "Laser"},
        {with(ElemType::Source, [](Element& e) { e.srcKind = SourceKind(9); }), "Collimated beam"},
        {mirror(MirrorShape::Flat, true, 100), "Flat mirror"},
        {mirror(MirrorShape::Spherical, true, 100), "Concave spherical mirror"},
        {mirror(MirrorShape::Parabolic, false, 100), "Convex parabolic mirror"},
        {mirror(MirrorShape::Hyperbolic, true, 100), "Concave hyperbolic mirror"},
        {mirror(MirrorShape::CustomConic, true, 100), "Concave conic mirror"},
        {lens(LensShape::PlanoConcave, 1, 1, 1), "Plano-concave lens"},
        {lens(LensShape(9), 1, 1, 1), "Meniscus (convex-concave) lens"},
        {with(ElemType::Grating, [](Element& e) { e.gratingReflective = true; }), "Reflection grating"},
        {with(ElemType::Grating, [](Element&) {}), "Transmission grating"},
        {with(ElemType::BeamSplitter, [](Element& e) { e.polarizing = e.cube = true; }),
         "Polarizing beam splitter cube"},
        {with(ElemType::BeamSplitter, [](Element& e) { e.polarizing = true; }), "Polarizing beam splitter plate"},
        {with(ElemType::BeamSplitter, [](Element& e) { e.cube = true; }), "Cube beam splitter"},
        {with(ElemType::BeamSplitter, [](Element&) {}), "Plate beam splitter"},
        {with(ElemType::Dichroic, [](Element&) {}), "Dichroic mirror"},
        {with(ElemType::Aperture, [](Element&) {}), "Aperture / slit"},
        {with(ElemType::Polarizer, [](Element&) {}), "Linear polarizer"},
        {with(ElemType::WavePlate, [](Element& e) { e.retardWaves = 0.25; }), "Quarter-wave plate"},
        {with(ElemType::WavePlate, [](Element& e) { e.retardWaves = 0.5 + 1e-10; }), "Half-wave plate"},
        {with(ElemType::WavePlate, [](Element& e) { e.retardWaves = 0.3; }), "Wave plate"},
        {with(ElemType(42), [](Element&) {}), "Element"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(c.e), c.text);
}

}  // namespace
}  // namespace lf
