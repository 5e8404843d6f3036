/*
 * Checks how single optical elements treat a ray: where it is met, which child rays leave, and
 * with what direction, power, optical path and polarization. Many tests build an element at (100,
 * 100), send one ray through meetOnce and compare the returned Outcome with a value worked out
 * from the textbook law. The ray-conic solver is tested on its own table of cases. The last two
 * tests sweep random benches and lenses, and require the search with shortcuts to give exactly the
 * answer of a plain search written out in the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/model/catalog.h"
#include "core/model/geometry.h"
#include "core/trace/surfaces.h"
#include "support/builders.h"

using namespace lf;
using namespace lf::testing;

namespace {

// One ray meeting one element: what came out and what was booked.
struct Outcome {
    // False means the ray missed, and then the fields below keep their defaults. An absorbed ray
    // also has no children, so a test for absorption has to check this flag as well.
    bool met = false;
    Hit hit;
    std::vector<Ray> children;
    TraceLog log;
    // Power summed over the children, copied from the Interaction once the element has been
    // applied.
    double childPower = 0;
    bool detected = false;
};

// Scales the direction to unit length, so callers may pass any non-zero vector such as {1, 0.01},
// and the hit parameter t is then a true distance. A zero vector would divide by zero.
Ray rayAt(Vec2 pos, Vec2 dir, double wavelength = 550, double power = 1) {
    Ray r;
    r.pos = pos;
    const double len = length(dir);
    r.dir = {dir.x / len, dir.y / len};
    r.wavelength = wavelength;
    r.power = power;
    return r;
}

// What a source polarized so hands its rays.
RayOrigin polarized(PolKind kind, double angle = 0) {
    // The coherency comes from a real source element through sourceCoherency, so the tests use the
    // same angle convention as a scene: 0 is p, in the bench plane, and 90 is s.
    Element src = ofType(ElemType::Source);
    src.polKind = kind;
    src.polAngle = angle;
    RayOrigin origin;
    origin.coherency = sourceCoherency(src);
    return origin;
}

// Runs one step of a trace by hand: build the surface, search for the hit, then let the element
// act on the ray. The search runs over a list of one, so a hit can only refer to surface 0. The
// default origin serves tests in which polarization does not matter.
Outcome meetOnce(const Element& e, const Ray& ray, const RayOrigin& origin = RayOrigin()) {
    Outcome o;
    const std::vector<Surface> surfaces{makeSurface(e)};
    o.met = nearestHit(surfaces, ray, o.hit);
    // Without a hit there is no point or distance to hand to the interaction.
    if (!o.met) return o;
    const Surface& s = surfaces[0];
    // The hit point and the optical path up to it are worked out here, the path growing by index
    // times distance. Children and log entries are collected in the Outcome itself, so they
    // outlive the Interaction.
    Interaction io(ray, origin, ray.pos + o.hit.t * ray.dir, ray.opl + ray.index * o.hit.t, e.id, s.u, s.v, o.children,
                   o.log);
    interact(s, o.hit, io);
    // Has to follow interact, which is what sets the power and the detected flag.
    o.childPower = io.childPower();
    o.detected = io.detected();
    return o;
}

// The element under test at (100, 100), with an id as a scene gives it.
Element element(ElemType type, double angle = 0) {
    // Angle 0 faces +x, so a ray travelling along -x meets the front. The element is sanitized
    // here, before the caller changes it; tests that need derived or limited values brought up to
    // date sanitize again.
    Element e = elementAt(type, 100, 100, angle);
    e.id = 9;
    return sanitized(e);
}

// |a - b| for local directions.
double gap(Vec2 a, Vec2 b) { return length(a - b); }

}  // namespace

TEST(ConicHit, Cases) {
    // clang-format off
    struct Case {
        const char* name;
        // Curvature c (0 for a plane, 0.01 for a radius of 100), conic constant k (0 sphere, -1
        // parabola), vertex position z0 on the axis, and the range of heights off the axis that
        // counts as surface. A positive hMin leaves an opening in the middle.
        double c, k, z0, hMin, hMax;
        Vec2 p, d;
        bool met;
        double t;
        // The normal keeps to the -x side of the vertex whichever way the ray travels: the plane
        // met from ahead and the one met from behind both expect {-1, 0}. At height 10 the sphere
        // lies at 100 - sqrt(9900) = 0.5013 and the parabola at 0.01 * 100 / 2 = 0.5, which sets
        // their distances apart.
        Vec2 normal;
    } cases[] = {
        {"plane ahead", 0, 0, 0, 0, 5, {-10, 0}, {1, 0}, true, 10, {-1, 0}},
        {"plane from behind", 0, 0, 0, 0, 5, {10, 1}, {-1, 0}, true, 10, {-1, 0}},
        {"plane behind the ray", 0, 0, 0, 0, 5, {10, 0}, {1, 0}, false, 0, {}},
        {"parallel to the plane", 0, 0, 0, 0, 5, {-1, 0}, {0, 1}, false, 0, {}},
        {"outside the half-width", 0, 0, 0, 0, 5, {-10, 6}, {1, 0}, false, 0, {}},
        {"inside the opening", 0, 0, 0, 2, 5, {-10, 1}, {1, 0}, false, 0, {}},
        {"on the blocking part", 0, 0, 0, 2, 5, {-10, 3}, {1, 0}, true, 10, {-1, 0}},
        {"shifted vertex", 0, 0, 2.5, 0, 5, {-10, 0}, {1, 0}, true, 12.5, {-1, 0}},
        {"sphere at its vertex", 0.01, 0, 0, 0, 20, {50, 0}, {-1, 0}, true, 50, {-1, 0}},
        // The near root lies on the far branch (x = 200), so the vertex branch wins.
        {"sphere far branch skipped", 0.01, 0, 0, 0, 20, {300, 0}, {-1, 0}, true, 300, {-1, 0}},
        {"sphere off axis", 0.01, 0, 0, 0, 20, {50, 10}, {-1, 0}, true, 50 - (100 - std::sqrt(9900.0)),
         {-std::sqrt(9900.0) / 100, 0.1}},
        {"parabola off axis", 0.01, -1, 0, 0, 20, {50, 10}, {-1, 0}, true, 50 - 0.5,
         {-1 / std::sqrt(1.01), 0.1 / std::sqrt(1.01)}},
        {"ray missing the sphere", 0.01, 0, 0, 0, 200, {50, 150}, {-1, 0}, false, 0, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double t = -1;
        Vec2 hit, normal;
        ASSERT_EQ(conicHit(c.c, c.k, c.z0, c.hMin, c.hMax, c.p, c.d, t, hit, normal), c.met);
        // A miss promises nothing about t, the point or the normal, so they are left unchecked.
        if (!c.met) continue;
        EXPECT_NEAR(t, c.t, 1e-9);
        // The returned point must lie on the ray at the returned distance, which ties the two
        // outputs together.
        EXPECT_NEAR(hit.x, c.p.x + t * c.d.x, 1e-9);
        EXPECT_NEAR(hit.y, c.p.y + t * c.d.y, 1e-9);
        EXPECT_NEAR(gap(normal, c.normal), 0, 1e-9);
    }
}

// The front returns the reflectivity's share, 0.8 of a unit ray; the back is still met, so it
// blocks the ray, but sends nothing on.
TEST(Surfaces, MirrorFrontReflectsBackAbsorbs) {
    Element m = element(ElemType::Mirror);
    m.reflectivity = 0.8;
    const Outcome front = meetOnce(m, rayAt({150, 101}, {-1, 0}));
    ASSERT_TRUE(front.met);
    ASSERT_EQ(front.children.size(), 1u);
    EXPECT_NEAR(front.children[0].power, 0.8, 1e-15);
    EXPECT_NEAR(gap(front.children[0].dir, {1, 0}), 0, 1e-15);
    EXPECT_NEAR(gap(front.children[0].pos, {100, 101}), 0, 1e-12);
    // Reflection flips the sign of the vertical field component, the second one in the Jones
    // vector.
    EXPECT_EQ(front.children[0].jones.m[3], cplx(-1));

    const Outcome back = meetOnce(m, rayAt({50, 101}, {1, 0}));
    ASSERT_TRUE(back.met);
    EXPECT_TRUE(back.children.empty());
    EXPECT_EQ(back.childPower, 0);
}

// A ray parallel to the axis should cross it at R/2 = 100 from the vertex. The sphere falls short
// by about h^2/4R: 0.0003 at height 0.5 and 0.005 at height 2, both within their tolerances. The
// parabola has no such error, so its rows demand 1e-9 even at height 10.
TEST(Surfaces, ConcaveMirrorFocusesAtHalfTheRadius) {
    struct Case {
        MirrorShape shape;
        // Heights must not be zero: a ray on the axis comes straight back with dir.y = 0, and the
        // crossing below would divide by it.
        double height, tolerance;
    } cases[] = {
        {MirrorShape::Spherical, 0.5, 1e-3},
        {MirrorShape::Spherical, 2, 0.02},  // spherical aberration h^2/4R
        {MirrorShape::Parabolic, 2, 1e-9},
        {MirrorShape::Parabolic, 10, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("shape " + std::to_string(int(c.shape)) + " height " + std::to_string(c.height));
        Element m = element(ElemType::Mirror);
        m.mShape = c.shape;
        m.roc = 200;
        // The shape and radius were set after element() had sanitized the mirror, so it has to be
        // done again.
        sanitize(m);
        const Outcome o = meetOnce(m, rayAt({400, 100 + c.height}, {-1, 0}));
        ASSERT_EQ(o.children.size(), 1u);
        const Ray& r = o.children[0];
        // Where the reflected ray crosses the axis, measured from the vertex.
        const double t = (100 - r.pos.y) / r.dir.y;
        EXPECT_NEAR(r.pos.x + t * r.dir.x - 100, 100, c.tolerance);
    }
}

TEST(Surfaces, RefractionAndTotalInternalReflection) {
    // A flat-backed lens: the rear face is the plane u = +t/2.
    Element lens = element(ElemType::Lens);
    lens.lShape = LensShape::PlanoConvex;
    // A loss of one percent tells the two outcomes apart: a refracted ray pays it and carries
    // 0.99, a totally reflected one keeps its full power.
    lens.surfT = 0.99;
    sanitize(lens);
    const double n = lensIndex(lens, kDLineNm);
    const double critical = std::asin(1 / n) * 180 / M_PI;
    EXPECT_NEAR(critical, 41.25, 0.05);

    const double rear = 100 + lens.thickness / 2;
    // The parents share their keys, so each way out is one beam.
    std::set<uint64_t> refractedKeys, reflectedKeys;
    // 41.0 and 41.5 degrees sit close on either side of the critical angle near 41.25, so the
    // switch from one regime to the other is pinned to half a degree.
    for (double incidence : {0.0, 20.0, 41.0, 41.5, 60.0}) {
        SCOPED_TRACE("incidence " + std::to_string(incidence));
        const double a = incidence * M_PI / 180;
        // Starts 0.1 before the flat face, inside the glass, and lowered by 0.1 * tan(a) so that
        // each ray arrives at height 100 whatever its angle.
        Ray ray = rayAt({rear - 0.1, 100 - 0.1 * std::tan(a)}, {std::cos(a), std::sin(a)}, kDLineNm);
        // The ray is already in glass, so it must carry the glass index. Leaving changes it to 1,
        // total reflection keeps it.
        ray.index = n;
        const Outcome o = meetOnce(lens, ray);
        ASSERT_TRUE(o.met);
        EXPECT_EQ(o.hit.kind, kLensRear);
        ASSERT_EQ(o.children.size(), 1u);
        const Ray& c = o.children[0];
        if (incidence < critical) {
            // Snell: n sin(i) = sin(r), into air.
            EXPECT_NEAR(c.dir.y, n * std::sin(a), 1e-12);
            EXPECT_GT(c.dir.x, 0);
            EXPECT_EQ(c.index, 1);
            EXPECT_NEAR(c.power, 0.99, 1e-14);
            refractedKeys.insert(c.pathKey);
        } else {
            EXPECT_NEAR(gap(c.dir, {-std::cos(a), std::sin(a)}), 0, 1e-12);
            EXPECT_EQ(c.index, n);
            EXPECT_NEAR(c.power, 1, 1e-14);
            reflectedKeys.insert(c.pathKey);
        }
    }
    // One key for all refracted rays and another for all reflected ones: the key depends on the
    // way taken and not on the angle.
    ASSERT_EQ(refractedKeys.size(), 1u);
    ASSERT_EQ(reflectedKeys.size(), 1u);
    EXPECT_NE(*refractedKeys.begin(), *reflectedKeys.begin());
}

TEST(Surfaces, LensRimAbsorbs) {
    Element lens = element(ElemType::Lens);  // biconvex, size 25.4
    // Comes straight down in the lens's middle plane, so it strikes the edge of the glass before
    // either curved face.
    const Outcome o = meetOnce(lens, rayAt({100, 150}, {0, -1}));
    ASSERT_TRUE(o.met);
    EXPECT_EQ(o.hit.kind, kLensRim);
    EXPECT_TRUE(o.children.empty());
}

TEST(Surfaces, IdealLensBendsByHeightOverFocalLength) {
    Element lens = element(ElemType::Lens);
    lens.lModel = LensModel::Ideal;
    // Solves the shape for a focal length of 100; the checks below still use the efl reported by
    // lensInfo instead of assuming that the solver hit 100 exactly.
    solveLensForFocal(lens, 100);
    // Must be asked for at 550, the wavelength rayAt gives by default, since the focal length and
    // nodal planes depend on it.
    const LensInfo li = lensInfo(lens, 550);
    const Outcome o = meetOnce(lens, rayAt({0, 105}, {1, 0}));
    ASSERT_TRUE(o.met);
    EXPECT_EQ(o.hit.kind, kIdealPlane);
    ASSERT_EQ(o.children.size(), 1u);
    const Ray& c = o.children[0];
    // The ray runs 5 above the axis, so its slope after the lens is -5/f, about -0.05 for f = 100.
    EXPECT_NEAR(c.dir.y / c.dir.x, -5 / li.efl, 1e-12);
    EXPECT_NEAR(c.pos.x, 100 + li.rearNodal, 1e-12);
    EXPECT_NEAR(c.pos.y, 105, 1e-12);
    const double hitOpl = 100 + li.frontNodal;
    // Past the hit, the path grows by the gap between the nodal planes less h^2/2f, which is
    // 25/200 = 0.125 for f = 100. That term makes the paths of a parallel beam agree at the focus.
    EXPECT_NEAR(c.opl - hitOpl, li.rearNodal - li.frontNodal - 25 / (2 * li.efl), 1e-12);
    EXPECT_EQ(c.lastElement, lens.id);
    // Two faces are passed in one step, so the face transmission counts twice.
    EXPECT_NEAR(c.power, lens.surfT * lens.surfT, 1e-15);
    ASSERT_EQ(o.log.segments.size(), 1u);  // the jump between the nodal planes
}

TEST(Surfaces, GratingOrdersFollowTheGratingEquation) {
    struct Case {
        bool reflective;
        double wavelength;
        // The orders expected to propagate, in the sequence in which the children must appear. At
        // 550 nm each order adds 0.33 to the sine, so order 3 just fits with 0.99 and order 4
        // would need 1.32.
        std::vector<int> orders;
    } cases[] = {
        {false, 550, {-3, -2, -1, 0, 1, 2, 3}},
        {false, 700, {-2, -1, 0, 1, 2}},  // tau = 1.26 for order 3
        {true, 550, {-3, -2, -1, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reflective ? "reflective " : "transmissive ") + std::to_string(c.wavelength));
        Element g = element(ElemType::Grating);
        g.gratingReflective = c.reflective;
        const Outcome o = meetOnce(g, rayAt({150, 102}, {-1, 0}, c.wavelength));
        ASSERT_EQ(o.children.size(), c.orders.size());
        for (size_t i = 0; i < c.orders.size(); ++i) {
            const int m = c.orders[i];
            const Ray& r = o.children[i];
            // The wavelength is turned from nanometres into millimetres and multiplied by 600
            // grooves per millimetre; for order 1 at 550 nm this gives 0.33.
            const double sigma = m * c.wavelength * 1e-6 * 600;
            // Incoming along -u: dv = 0, so sin(out) = m lambda g across the grating.
            const Vec2 local{std::sqrt(1 - sigma * sigma) * (c.reflective ? 1 : -1), sigma};
            EXPECT_NEAR(gap(r.dir, local), 0, 1e-12) << "order " << m;
            // Orders +m and -m share one efficiency entry, hence the absolute value.
            EXPECT_NEAR(r.power, g.eff[std::abs(m)], 1e-15) << "order " << m;
            // The ray travels 50 to the grating and lands 2 off its centre, so order 1 at 550 nm
            // adds 0.33 * 2 = 0.66 to the path.
            EXPECT_NEAR(r.opl, 50 + sigma * 2, 1e-12) << "order " << m;  // m waves per groove crossed
        }
    }
    Element back = element(ElemType::Grating);
    back.gratingReflective = true;
    // A reflective grating met from behind gives off no light.
    EXPECT_TRUE(meetOnce(back, rayAt({50, 100}, {1, 0})).children.empty());
}

TEST(Surfaces, PolarizingSplitterSeparatesPAndS) {
    struct Case {
        const char* name;
        PolKind kind;
        double angle, reflected, transmitted;
    } cases[] = {
        {"unpolarized", PolKind::Unpolarized, 0, 0.5, 0.5},
        {"p", PolKind::Linear, 0, 0, 1},
        {"s", PolKind::Linear, 90, 1, 0},
        {"45 degrees", PolKind::Linear, 45, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Element pbs = element(ElemType::BeamSplitter, 135);
        pbs.polarizing = true;
        pbs.cube = true;
        const Outcome o = meetOnce(pbs, rayAt({0, 100}, {1, 0}), polarized(c.kind, c.angle));
        double r = 0, t = 0;
        // At 135 degrees the reflected light turns towards +y and the transmitted light goes on
        // along +x. Summing by direction keeps the check independent of how many children there
        // are and of their order.
        for (const Ray& child : o.children) (child.dir.y > 0.5 ? r : t) += child.power;
        EXPECT_NEAR(r, c.reflected, 1e-14);
        EXPECT_NEAR(t, c.transmitted, 1e-14);
        EXPECT_NEAR(o.childPower, 1, 1e-14);  // nothing absorbed
    }
}

// A lens's flat back face met from air, as each coating treats it. What a
// bare face reflects follows Fresnel for s and p (nothing for p at
// Brewster's angle) and leaves as a ghost; what it passes carries the rest,
// so nothing is lost; an ideal AR face passes surfT and reflects nothing.
TEST(Surfaces, CoatedFacesReflectGhostsWithoutLoss) {
    Element glass = element(ElemType::Lens);
    glass.lShape = LensShape::PlanoConvex;
    sanitize(glass);
    const double n = lensIndex(glass, 632.8);
    const double brewster = std::atan(n) * 180 / M_PI;
    // Both formulas become 0/0 at normal incidence, where i and t are zero, so the square-on row
    // takes its value from the limit ((n - 1)/(n + 1))^2 instead. For n = 1.5 that is 0.04.
    auto fresnelRs = [&](double i, double t) { return std::pow(std::sin(i - t) / std::sin(i + t), 2); };
    auto fresnelRp = [&](double i, double t) { return std::pow(std::tan(i - t) / std::tan(i + t), 2); };
    const double square = std::pow((n - 1) / (n + 1), 2);
    const struct {
        const char* what;
        Coating coat;
        double incidenceDeg;
        PolKind pol;
        double polAngle;
        // A share of 0 also demands that no ghost ray exists at all, so at Brewster's angle a
        // rounding remainder must not leave as a child.
        double ghost;  // the ghost's share; -1: from the angle by Fresnel
    } cases[] = {
        {"uncoated, square on, unpolarized", Coating::Uncoated, 0, PolKind::Unpolarized, 0, square},
        {"uncoated, 30 degrees, s", Coating::Uncoated, 30, PolKind::Linear, 90, -1},
        {"uncoated, 30 degrees, p", Coating::Uncoated, 30, PolKind::Linear, 0, -1},
        {"uncoated, 60 degrees, unpolarized", Coating::Uncoated, 60, PolKind::Unpolarized, 0, -1},
        {"uncoated, Brewster, p", Coating::Uncoated, brewster, PolKind::Linear, 0, 0},
        {"uncoated, Brewster, s", Coating::Uncoated, brewster, PolKind::Linear, 90, -1},
        {"AR 1 %, 30 degrees, s", Coating::FixedR, 30, PolKind::Linear, 90, 0.01},
        {"AR 1 %, 30 degrees, unpolarized", Coating::FixedR, 30, PolKind::Unpolarized, 0, 0.01},
    };
    const double rear = 100 + glass.thickness / 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Element e = glass;
        e.backCoat = c.coat;
        // Set for each row, yet only the FixedR rows expect it; the bare faces must follow Fresnel
        // regardless.
        e.backCoatR = 0.01;
        const double i = c.incidenceDeg * M_PI / 180, t = std::asin(std::sin(i) / n);
        double ghost = c.ghost;
        if (ghost < 0) {
            // The part of a linear polarization that counts as s is sin^2 of its angle: 0 for p at
            // 0 degrees, 1 for s at 90. Unpolarized light takes the plain mean of the two.
            const double s = std::pow(std::sin(c.polAngle * M_PI / 180), 2);
            ghost = c.pol == PolKind::Unpolarized ? 0.5 * (fresnelRs(i, t) + fresnelRp(i, t))
                                                  : s * fresnelRs(i, t) + (1 - s) * fresnelRp(i, t);
        }
        // Starts 1 outside the rear face, shifted by tan(i) so that it arrives at height 100. The
        // power of 2 shows that the shares scale with the incoming power.
        const Ray ray = rayAt({rear + 1, 100 - std::tan(i)}, {-std::cos(i), std::sin(i)}, 632.8, 2);
        const Outcome o = meetOnce(e, ray, polarized(c.pol, c.polAngle));
        ASSERT_TRUE(o.met);
        EXPECT_EQ(o.hit.kind, kLensRear);
        ASSERT_EQ(o.children.size(), ghost > 0 ? 2u : 1u);
        // The ghost, when there is one, comes first and the passed ray last, so back() finds the
        // passed ray in either case.
        const Ray& passed = o.children.back();
        EXPECT_FALSE(passed.ghost);
        EXPECT_NEAR(passed.power, 2 * (1 - ghost), 1e-12);
        EXPECT_NEAR(passed.dir.y, std::sin(i) / n, 1e-12);  // Snell, unchanged by the coating
        EXPECT_NEAR(o.childPower, 2, 1e-12) << "R + T = 1";
        if (ghost > 0) {
            const Ray& g = o.children.front();
            EXPECT_TRUE(g.ghost);
            EXPECT_NEAR(g.power, 2 * ghost, 1e-12);
            EXPECT_NEAR(gap(g.dir, {std::cos(i), std::sin(i)}), 0, 1e-12);
            // Separate keys keep the ghost and the passed light from being taken for one beam.
            EXPECT_NE(g.pathKey, passed.pathKey);
        }
    }
    // The default, an ideal AR face, passes surfT and reflects nothing.
    const Outcome ideal = meetOnce(glass, rayAt({rear + 1, 100}, {-1, 0}, 632.8));
    ASSERT_EQ(ideal.children.size(), 1u);
    EXPECT_EQ(ideal.children[0].power, glass.surfT);
    EXPECT_FALSE(ideal.children[0].ghost);

    // A bare second face of a 50/50 plate at 45 degrees reflects its
    // Fresnel share of the transmitted half beside the split light.
    Element plate = element(ElemType::BeamSplitter, 135);
    plate.backCoat = Coating::Uncoated;
    // The plate's own index at the ray's wavelength gives the angle inside the glass, which both
    // Fresnel expectations below need.
    const double i = M_PI / 4, t = std::asin(std::sin(i) / lensIndex(plate, 550));
    const Outcome split = meetOnce(plate, rayAt({0, 100}, {1, 0}), polarized(PolKind::Linear, 90));
    ASSERT_EQ(split.children.size(), 3u);
    EXPECT_NEAR(split.children[0].power, 0.5, 1e-15);
    EXPECT_FALSE(split.children[0].ghost);
    EXPECT_TRUE(split.children[1].ghost);
    // For n = 1.5, an s ray at 45 degrees reflects about 0.092, so the ghost carries 0.046 and the
    // passed light 0.454. With the 0.5 already split off the total is 1, which means the ghost is
    // not split again on its way out.
    EXPECT_NEAR(split.children[1].power, 0.5 * fresnelRs(i, t), 1e-12);
    EXPECT_NEAR(gap(split.children[1].dir, split.children[0].dir), 0, 1e-12);
    EXPECT_NEAR(split.children[2].power, 0.5 * (1 - fresnelRs(i, t)), 1e-12);
    EXPECT_NEAR(split.childPower, 1, 1e-12);
    plate.cube = true;  // a cube has no second face
    EXPECT_EQ(meetOnce(plate, rayAt({0, 100}, {1, 0})).children.size(), 2u);
}

TEST(Surfaces, SplitterAndDichroicShares) {
    Element plate = element(ElemType::BeamSplitter, 135);
    // Transmission is what remains after reflection and loss: 1 - 0.3 - 0.1 = 0.6.
    plate.splitR = 0.3;
    plate.splitLoss = 0.1;
    const Outcome o = meetOnce(plate, rayAt({0, 100}, {1, 0}));
    ASSERT_EQ(o.children.size(), 2u);
    EXPECT_NEAR(o.children[0].power, 0.3, 1e-15);
    EXPECT_NEAR(gap(o.children[0].dir, {0, 1}), 0, 1e-12);
    EXPECT_NEAR(o.children[1].power, 0.6, 1e-15);

    Element dichroic = element(ElemType::Dichroic, 135);
    for (double wl : {450.0, 600.0}) {
        // Shorthand for these two wavelengths against the default bands: 450 lies in a band, 600
        // does not.
        const bool inBand = wl < 520;
        const Outcome d = meetOnce(dichroic, rayAt({0, 100}, {1, 0}, wl));
        ASSERT_EQ(d.children.size(), 2u) << wl;
        EXPECT_NEAR(d.children[0].power, inBand ? 0.98 : 0.025, 1e-15) << wl;
        EXPECT_NEAR(d.children[1].power, inBand ? 0.01 : 0.95, 1e-15) << wl;
    }
}

// The band lookup merges overlapping and touching bands; edges belong to the band.
TEST(Surfaces, DichroicBandsIncludeTheirEdgesAndMayOverlap) {
    Element dichroic = element(ElemType::Dichroic, 135);
    // Assigned after element() has sanitized, so makeSurface receives the list as written: out of
    // order, overlapping and with one band reversed. The usable ones merge into 400 to 505 and 600
    // to 610, while {700, 690} matches nothing, as the 695 row checks.
    dichroic.bands = {{600, 610}, {440, 500}, {400, 450}, {500, 505}, {700, 690}};
    const struct {
        double wavelength;
        bool inBand;
    } cases[] = {{399.9, false}, {400, true}, {445, true}, {500, true},  {505, true},
                 {505.1, false}, {600, true}, {610, true}, {611, false}, {695, false}};
    for (const auto& c : cases) {
        const Outcome d = meetOnce(dichroic, rayAt({0, 100}, {1, 0}, c.wavelength));
        ASSERT_EQ(d.children.size(), 2u) << c.wavelength;
        EXPECT_NEAR(d.children[0].power, c.inBand ? 0.98 : 0.025, 1e-15) << c.wavelength;
    }
}

TEST(Surfaces, MalusLawThroughAPolarizer) {
    for (double axis : {0.0, 30.0, 45.0, 60.0, 90.0}) {
        SCOPED_TRACE("axis " + std::to_string(axis));
        Element pol = element(ElemType::Polarizer);
        pol.axisDeg = axis;
        const Outcome o = meetOnce(pol, rayAt({0, 100}, {1, 0}), polarized(PolKind::Linear, 0));
        const double c = std::cos(axis * M_PI / 180), s = std::sin(axis * M_PI / 180);
        // Along the axis polT, across it polT * extinction.
        const double want = 0.9 * (c * c + 1e-4 * s * s);
        ASSERT_EQ(o.children.size(), 1u);
        EXPECT_NEAR(o.children[0].power, want, 1e-14);
        EXPECT_EQ(o.children[0].lastElement, pol.id);
    }
}

TEST(Surfaces, HalfWavePlateTurnsHorizontalTo45Degrees) {
    Element hwp = element(ElemType::WavePlate);
    hwp.retardWaves = 0.5;
    hwp.axisDeg = 22.5;
    // Matches the ray's wavelength, so the retardance is exactly half a wave. Such a plate mirrors
    // the polarization about its axis, taking 0 degrees to 2 * 22.5 = 45.
    hwp.designWl = 632.8;
    const RayOrigin linear = polarized(PolKind::Linear, 0);
    const Outcome o = meetOnce(hwp, rayAt({0, 100}, {1, 0}, 632.8), linear);
    ASSERT_EQ(o.children.size(), 1u);
    const Ray& r = o.children[0];
    EXPECT_NEAR(r.power, 1, 1e-14);
    // A polarizer at 45 degrees now passes everything, one at -45 nothing.
    for (double axis : {45.0, -45.0}) {
        // A perfect polarizer as a bare matrix, passing 1 along its axis and 0 across it, so no
        // element's own transmission enters the result.
        const Jones P = axisMatrix(axis, 1, 0);
        Jones J;
        // Row-major product with the polarizer on the left, because light meets the plate first.
        // Swapping the factors would describe the opposite order.
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) J.m[i * 2 + j] = P.m[i * 2] * r.jones.m[j] + P.m[i * 2 + 1] * r.jones.m[2 + j];
        // The trace of J C J-dagger is the power left after both elements, starting from the
        // source's coherency.
        EXPECT_NEAR(traceJCJ(J, linear.coherency, J).real(), axis > 0 ? 1 : 0, 1e-14) << "axis " << axis;
    }
}

TEST(Surfaces, WavePlateRetardanceScalesWithWavelength) {
    struct Case {
        // Retardance in waves goes as design wavelength over actual wavelength: the default
        // quarter wave at 632.8 becomes about 0.297 at 532 and 0.149 at 1064.
        double wavelength, waves;
    } cases[] = {{632.8, 0.25}, {532, 0.25 * 632.8 / 532}, {1064, 0.25 * 632.8 / 1064}};
    for (const Case& c : cases) {
        SCOPED_TRACE("wavelength " + std::to_string(c.wavelength));
        Element qwp = element(ElemType::WavePlate);  // fast axis in the bench plane
        const Outcome o = meetOnce(qwp, rayAt({0, 100}, {1, 0}, c.wavelength));
        ASSERT_EQ(o.children.size(), 1u);
        const Jones& J = o.children[0].jones;
        // The slow (vertical) field lags the fast one by the retardance.
        const double lag = std::arg(J.m[3] / J.m[0]) / (2 * M_PI);
        // arg gives a phase only up to whole turns, so the difference is taken modulo one wave.
        EXPECT_NEAR(std::remainder(lag - c.waves, 1.0), 0, 1e-12);
        EXPECT_NEAR(o.children[0].power, 1, 1e-14);
    }
}

TEST(Surfaces, DetectorRecordsOnlyOnItsFace) {
    Element det = element(ElemType::Detector, 180);
    // The slope of 0.01 over a distance of 100 lifts the ray from 103 to 104, so it lands 4 above
    // the centre and is recorded at -4.
    const Outcome front = meetOnce(det, rayAt({0, 103}, {1, 0.01}));
    ASSERT_TRUE(front.detected);
    const std::vector<DetHit>& hits = front.log.hits;
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(front.log.hitDetectors[0], det.id);
    EXPECT_NEAR(hits[0].pos, -(103 + 0.01 * 100 - 100), 1e-9);  // +v points down when facing -x
    EXPECT_EQ(hits[0].power, 1);

    const Outcome back = meetOnce(det, rayAt({200, 103}, {-1, 0}));
    // The back still stops the ray as a hit; it only leaves no record.
    EXPECT_TRUE(back.met);
    EXPECT_FALSE(back.detected);
    EXPECT_TRUE(back.log.hits.empty());
}

TEST(Surfaces, EqualDistanceGoesToTheEarlierElement) {
    Element a = element(ElemType::BeamBlock), b = element(ElemType::Mirror);
    a.id = 1;
    b.id = 2;
    const std::vector<Surface> surfaces{makeSurface(a), makeSurface(b)};
    Hit hit;
    ASSERT_TRUE(nearestHit(surfaces, rayAt({50, 100}, {1, 0}), hit));
    // hit.surface is a position in the list, not an element id. Both planes stand at the same
    // distance, and the first in the list wins.
    EXPECT_EQ(hit.surface, 0);
    // The last element met is skipped.
    Ray again = rayAt({50, 100}, {1, 0});
    // lastElement, in contrast, holds an id: 1 names the beam block at position 0, so the search
    // goes on to the mirror at position 1.
    again.lastElement = 1;
    ASSERT_TRUE(nearestHit(surfaces, again, hit));
    EXPECT_EQ(hit.surface, 1);
}

// Guards the bounding circles of the hit search: passing an element by must
// never change which element is met, nor where.
TEST(Surfaces, HitSearchAgreesWithTestingEveryElement) {
    // A fixed seed repeats the same benches on each run, so a failure can be reproduced.
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> row(4, 24), shape(0, 4);
    std::uniform_real_distribution<double> x(0, 300), angle(-180, 180), conic(-5, 3), roc(5, 400);
    int mismatches = 0, hits = 0;
    for (int bench = 0; bench < 200; ++bench) {
        std::vector<Element> elements;
        for (int i = 0; i < 6; ++i) {
            Element e = makePreset(row(rng));
            e.id = i + 1;
            e.x = x(rng);
            e.y = x(rng);
            e.angle = angle(rng);
            // Presets alone would give few mirror shapes, so shape, conic constant, radius and
            // side are drawn as well. sanitize below then brings the combination into the allowed
            // ranges.
            if (e.type == ElemType::Mirror) {
                e.mShape = MirrorShape(shape(rng));
                e.conic = conic(rng);
                e.roc = roc(rng);
                e.concave = rng() % 2 == 0;
            }
            sanitize(e);
            elements.push_back(e);
        }
        std::vector<Surface> surfaces;
        for (const Element& e : elements) surfaces.push_back(makeSurface(e));
        for (int r = 0; r < 50; ++r) {
            const Ray ray = rayAt({x(rng), x(rng)}, dirFromDeg(angle(rng)));
            Hit fast, each;
            const bool met = nearestHit(surfaces, ray, fast);
            // Brute force: the strictly nearest, first in order on ties.
            int which = -1;
            double bestT = INFINITY;
            // The strict comparison keeps the earlier element on a tie, which is the rule the
            // search must follow. No element is left out here, since these rays have not yet met
            // one.
            for (size_t i = 0; i < surfaces.size(); ++i)
                if (meetSurface(surfaces[i], ray.pos, ray.dir, ray.wavelength, each) && each.t < bestT) {
                    bestT = each.t;
                    which = int(i);
                }
            const bool any = which >= 0;
            hits += any;
            // Distances are compared without tolerance: skipping elements may save work but must
            // not alter the number. The hit is looked at only when both sides agree that there is
            // one.
            if (met != any || (met && (fast.surface != which || fast.t != bestT))) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(hits, 500);  // the sweep exercises real hits
}

// A lens passes by a surface the ray cannot reach before the nearer one; that
// must never change the hit. Rays start anywhere, inside the glass and on its
// surfaces too (where a traced ray starts after refraction), and lenses run
// from thin to hemispheres and beyond.
TEST(Surfaces, LensSearchAgreesWithSolvingEverySurface) {
    std::mt19937 rng(25);
    std::uniform_real_distribution<double> unit(-1, 1), radius(5, 400), thick(1, 60), size(5, 120);
    int mismatches = 0, fromSurface = 0;
    for (int n = 0; n < 400; ++n) {
        Element e = element(ElemType::Lens, 180 * unit(rng));
        // Cycles through the five shapes, so each gets 80 of the 400 lenses.
        e.lShape = LensShape(n % 5);
        e.r1 = radius(rng);
        e.r2 = radius(rng);
        e.thickness = thick(rng);
        e.size = size(rng);
        sanitize(e);
        const Surface s = makeSurface(e);
        // All rays are drawn up front, so the loop below can overwrite a later one with a ray that
        // starts on the glass.
        std::vector<Ray> rays;
        for (int r = 0; r < 40; ++r) {
            // Starting points fill a box reaching 1.5 half-heights along the axis and 1.2 across
            // it, so they fall inside the lens as well as outside.
            const Vec2 local{s.h * 1.5 * unit(rng), s.h * 1.2 * unit(rng)};
            rays.push_back(rayAt(s.origin + local.x * s.u + local.y * s.v, dirFromDeg(180 * unit(rng))));
        }
        for (size_t r = 0; r < rays.size(); ++r) {
            const Ray& ray = rays[r];
            Hit fast;
            const bool met = meetSurface(s, ray.pos, ray.dir, ray.wavelength, fast);
            // Every surface solved: the front, then the rear, then the rim, the
            // strictly nearer one winning.
            const Vec2 rel = ray.pos - s.origin;
            // The conics are described in the lens's own frame, so position and direction are
            // projected onto its axis u and cross direction v. Both vectors have unit length, so
            // distances stay the same.
            const Vec2 p{dot(rel, s.u), dot(rel, s.v)}, d{dot(ray.dir, s.u), dot(ray.dir, s.v)};
            double best = INFINITY, t = 0;
            // 0 stands for no hit, which relies on none of the lens surface kinds being 0.
            int kind = 0;
            Vec2 point, normal;
            // The front is solved first and needs no comparison. The later surfaces must be
            // strictly nearer, so on a tie the front wins, then the rear.
            if (conicHit(s.c1, 0, s.z1, 0, s.h, p, d, t, point, normal)) best = t, kind = kLensFront;
            if (conicHit(s.c2, 0, s.z2, 0, s.h, p, d, t, point, normal) && t < best) best = t, kind = kLensRear;
            for (double y : {-s.h, s.h}) {
                // For a ray parallel to the axis d.y may be zero and these values infinite or
                // undefined; the first condition below then throws them away.
                const double tr = (y - p.y) / d.y, u = p.x + tr * d.x;
                // The rim is two straight edges at -h and +h, running from e1 to e2 along the
                // axis. The lower limit of 1e-7 keeps a ray that starts on an edge from meeting it
                // again at once.
                if (std::fabs(d.y) > 1e-12 && tr > 1e-7 && s.e1 <= u && u <= s.e2 && tr < best)
                    best = tr, kind = kLensRim;
            }
            if (met != (kind != 0) || (met && (fast.t != best || fast.kind != kind))) ++mismatches;
            // The next ray leaves the surface just met, into a random direction.
            if (met && fast.kind != kLensRim && r + 1 < rays.size() && r % 2 == 0) {
                // Replaces an element without resizing the vector, so the reference to the current
                // ray stays valid.
                rays[r + 1] = rayAt(ray.pos + fast.t * ray.dir, dirFromDeg(180 * unit(rng)));
                ++fromSurface;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Makes sure that enough rays really started on a surface; otherwise the sweep could pass
    // without testing that case.
    EXPECT_GT(fromSurface, 1000);
}
