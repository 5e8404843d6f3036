/*
 * Checks Gaussian beam propagation, first as bare q-parameter arithmetic and then as beams walked
 * through whole benches. The bench tests build a scene around a laser at (50, 200), run traceBeams
 * and compare the waists, stops, arrivals, clips or branches it returns with closed forms or with
 * the ray tracer's own results. Distances along a beam are counted from the laser's exit, so an
 * element at x lies x - 50 along the first, straight stretch. The tangential figures belong to the
 * bench plane and the sagittal ones to the plane across it, and many checks run for both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/base/optics_laws.h"
#include "core/beams/beam_path.h"
#include "core/beams/gaussian_beam.h"
#include "core/model/examples.h"
#include "core/model/geometry.h"
#include "core/trace/trace.h"
#include "support/builders.h"

using namespace lf;
using namespace lf::testing;

namespace {

// Relative tolerance for results that should equal a closed form; looser figures are written out
// where a comparison is only approximate.
constexpr double kRel = 1e-6;

// The tolerance scales with the expected value, so an expected zero demands exact equality. The
// expected expression is evaluated twice and should have no side effects.
#define EXPECT_REL(actual, expected, rel) EXPECT_NEAR(actual, expected, (rel)*std::fabs(expected))

// A laser at (50, 200) aimed along +x: 1/e² diameter, full divergence, wavelength.
Element laser(double size, double divergence, double lambda = 632.8, double waistPos = 0) {
    // A single ray is enough where just the beam walk is examined; the test that fits a traced fan
    // raises the count itself.
    Element e = at(source(SourceKind::Laser, 1), 50, 200);
    e.size = size;
    e.divergence_mrad = divergence;
    e.wavelength = lambda;
    e.waistPos = waistPos;
    return e;
}

Element idealLens(double x, double r) {
    Element e = at(lens(LensShape::Biconvex, r, r, 4), x, 200);
    e.lModel = LensModel::Ideal;
    return e;
}

// The first waist of the bench plane and the one across it past `after` mm along the beam.
const BeamWaist* waistPast(const BeamBranch& b, double after, bool tangential) {
    // Takes the first match in list order, and the comparison is strict, so a waist exactly at the
    // given distance is passed over. The pointer refers into the branch and is valid only while
    // its BeamTrace lives.
    for (const BeamWaist& w : b.waists)
        if (w.tangential == tangential && w.distance > after) return &w;
    // Null means no such waist, so callers assert on the pointer before they read it.
    return nullptr;
}

const BeamStop* stopAt(const BeamBranch& b, int elementId) {
    // Returns the first stop on the element, again as a pointer into the branch, or null if the
    // beam did not meet it.
    for (const BeamStop& s : b.stops)
        if (s.elementId == elementId) return &s;
    return nullptr;
}

TEST(GaussianBeam, FreeSpaceFollowsTheWaistLaw) {
    const struct {
        const char* name;
        double w0, lambda, m2, n;
    } cases[] = {
        {"HeNe in air", 0.5, 632.8, 1, 1},
        {"Nd:YAG of M² 1.3", 1.0, 1064, 1.3, 1},
        {"green in glass", 0.2, 532, 2, 1.5},
        {"ultraviolet in water", 0.05, 355, 1.1, 1.33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rayleigh range n * pi * w0^2 / (M2 * lambda), with 1e-6 turning nanometres into
        // millimetres: the HeNe row gives about 1241 mm.
        const double zR = c.n * kPi * c.w0 * c.w0 / (c.m2 * c.lambda * 1e-6);
        EXPECT_REL(rayleighRange(c.w0, c.lambda, c.m2, c.n), zR, kRel);
        const BeamQ q0 = beamQ(c.w0, 0, c.lambda, c.m2, c.n);
        // Negative distances step back to before the waist. Zero is left out because the wavefront
        // radius has no finite value there; it is checked after the loop.
        for (double z : {-3 * zR, -0.5 * zR, 0.1 * zR, zR, 7 * zR}) {
            const BeamQ q = applyAbcd(freeSpace(z, c.n), q0);
            const PlaneFigures f = planeFigures(q, c.lambda, c.m2, c.n);
            EXPECT_REL(f.radius, c.w0 * std::sqrt(1 + (z / zR) * (z / zR)), kRel) << "z " << z;
            EXPECT_REL(f.rayleighRange, zR, kRel);
            EXPECT_REL(f.waistRadius, c.w0, kRel);
            // The waist distance is signed and counted forward from the current plane: past the
            // waist it is negative.
            EXPECT_REL(f.waistDistance, -z, kRel);
            EXPECT_REL(f.wavefrontRadius, z + zR * zR / z, kRel);
            // The Gouy phase runs from -pi/2 to pi/2 and is pi/4 one Rayleigh range past the
            // waist.
            EXPECT_NEAR(f.gouyPhase, std::atan(z / zR), 1e-9);
        }
        EXPECT_TRUE(std::isinf(planeFigures(q0, c.lambda, c.m2, c.n).wavefrontRadius));
    }
}

TEST(GaussianBeam, LaserBeamFromItsSizeAndDivergence) {
    const double lambda = 632.8e-6;
    // The expected waists follow from r^2 = w0^2 + (half divergence * distance)^2. With r = 1,
    // half of 1 mrad and a waist 1000 mm ahead, w0^2 = 1 - 0.5^2 = 0.75; at -500 mm it is 1 -
    // 0.25^2. M2 is then pi * w0 * half divergence / lambda, about 2.48 for the first row.
    const struct {
        const char* name;
        double size, divergence, waistPos;
        double w0, m2;  // 0 where only the exit radius is promised
        // The beam is limited when the stated divergence is below what diffraction allows, and
        // moved when the waist cannot lie where asked: 5 mrad over 1000 mm would need a radius of
        // 2.5 mm at an exit whose radius is 1 mm.
        bool limited, moved;
    } cases[] = {
        {"waist at the exit", 2, 1, 0, 1, kPi * 1 * 0.0005 / lambda, false, false},
        {"below the diffraction limit", 2, 0.1, 0, 1, 1, true, false},
        {"no divergence at all", 2, 0, 0, 1, 1, true, false},
        {"waist ahead", 2, 1, 1000, std::sqrt(0.75), kPi * std::sqrt(0.75) * 0.0005 / lambda, false, false},
        {"waist behind", 2, 1, -500, std::sqrt(1 - 0.0625), kPi * std::sqrt(1 - 0.0625) * 0.0005 / lambda, false,
         false},
        {"diffraction limited, waist ahead", 2, 0.1, 1000, 0, 1, true, false},
        {"waist beyond the divergence's reach", 2, 5, 1000, 0, 0, false, true},
        {"waist beyond the diffraction limit's reach", 0.2, 0, 1e5, 0, 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LaserBeam b = laserBeam(sanitized(laser(c.size, c.divergence, 632.8, c.waistPos)), 632.8);
        EXPECT_EQ(b.diffractionLimited, c.limited);
        EXPECT_EQ(b.waistMoved, c.moved);
        if (c.w0 > 0) {
            EXPECT_REL(b.waistRadius, c.w0, kRel);
        }
        if (c.m2 > 0) {
            EXPECT_REL(b.m2, c.m2, kRel);
        }
        // M2 is 1 for an ideal Gaussian beam and cannot be smaller, whatever divergence was asked
        // for.
        EXPECT_GE(b.m2, 1);
        // Whatever was given, the beam leaves the exit at the stated size, with its
        // waist where it says and the divergence that M² and the waist give.
        EXPECT_REL(beamRadius(b.qExit, 632.8, b.m2), c.size / 2, kRel);
        EXPECT_REL(planeFigures(b.qExit, 632.8, b.m2, 1).waistDistance, b.waistPos, kRel);
        // The factor 2000 turns a half angle in radians into a full angle in milliradians.
        EXPECT_REL(b.divergence_mrad, 2000 * b.m2 * lambda / (kPi * b.waistRadius), kRel);
        // The stated divergence survives only when neither the diffraction limit nor a shifted
        // waist has overridden it.
        if (!c.limited && !c.moved) {
            EXPECT_REL(b.divergence_mrad, c.divergence, kRel);
        }
        // An attainable waist position must come through unchanged, so it is compared exactly.
        if (!c.moved) {
            EXPECT_EQ(b.waistPos, c.waistPos);
        }
    }
}

TEST(GaussianBeam, IdealLensFocusesACollimatedBeam) {
    const double lambda = 632.8;
    const struct {
        const char* name;
        double size, r, lensX;
    } cases[] = {
        {"f about 100 at 200 mm", 4, 103.36, 250},
        {"f about 50 at 400 mm", 6, 51.68, 450},
        {"weak lens near the laser", 3, 400, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s = bench({laser(c.size, 0.001, lambda), idealLens(c.lensX, c.r)});
        const LensInfo li = lensInfo(s.elements[1], lambda);
        const BeamTrace beams = traceBeams(s, TraceSettings{});
        ASSERT_EQ(beams.branches.size(), 1u);
        const BeamBranch& b = beams.branches[0];
        const LaserBeam& in = beams.lasers[0].beam;
        // The formulas below assume this: 0.001 mrad is far below the limit of about 0.2 mrad for
        // a 4 mm beam, so the waist sits at the exit with M2 = 1.
        ASSERT_TRUE(in.diffractionLimited);

        // q after the lens from the waist at the exit: d' = f + (d − f)f²/((d − f)² + zR²),
        // w0' = w0·f/√((d − f)² + zR²).
        const double f = li.efl, zR = in.rayleighRange;
        // Object distance from the exit at x = 50 to the front nodal plane, whose offset is
        // counted from the lens position.
        const double d = c.lensX + li.frontNodal - 50;
        const double gap = (d - f) * (d - f) + zR * zR;
        const BeamStop* lensStop = stopAt(b, s.elements[1].id);
        ASSERT_NE(lensStop, nullptr);
        EXPECT_REL(lensStop->distance, d, kRel);
        // The image distance counts from the rear nodal plane, and the path along the beam
        // includes the gap between the two planes, so that gap is added before comparing.
        const double exitAt = d + (li.rearNodal - li.frontNodal);
        for (bool tangential : {true, false}) {
            const BeamWaist* w = waistPast(b, d, tangential);
            ASSERT_NE(w, nullptr);
            EXPECT_REL(w->distance - exitAt, f + (d - f) * f * f / gap, kRel);
            EXPECT_REL(w->radius, in.waistRadius * f / std::sqrt(gap), kRel);
            // With zR far beyond f: λ·f·M²/(π·w_in).
            EXPECT_REL(w->radius, lambda * 1e-6 * f * in.m2 / (kPi * lensStop->t.radius), 1e-3);
        }
    }
}

TEST(GaussianBeam, TelescopeScalesTheBeamByTheFocalRatio) {
    const double lambda = 587.56;
    const struct { double r1, r2; } cases[] = {{25.84, 103.36}, {51.68, 77.52}, {103.36, 25.84}};
    for (const auto& c : cases) {
        // The second lens starts at x = 0 only to have its figures read; its real place depends on
        // both focal lengths and is set further down.
        Element l1 = idealLens(300, c.r1), l2 = idealLens(0, c.r2);
        sanitize(l1);
        sanitize(l2);
        const LensInfo i1 = lensInfo(l1, lambda), i2 = lensInfo(l2, lambda);
        SCOPED_TRACE("f1 " + std::to_string(i1.efl) + ", f2 " + std::to_string(i2.efl));
        // The input waist in the front focal plane of L1, the lenses a focal length apart.
        const double waistPos = 300 + i1.frontNodal - i1.efl - 50;
        // Rear nodal plane of the first lens plus f1 + f2 gives the front nodal plane of the
        // second, so the intermediate waist falls in the front focal plane of the second lens and
        // the final one lies f2 behind it, scaled by f2/f1.
        l2.x = 300 + i1.rearNodal + i1.efl + i2.efl - i2.frontNodal;
        Scene s = bench({laser(1, 0.01, lambda, waistPos), l1, l2});
        const BeamTrace beams = traceBeams(s, TraceSettings{});
        ASSERT_EQ(beams.branches.size(), 1u);
        const BeamBranch& b = beams.branches[0];
        const double exit2 = l2.x + i2.rearNodal - 50;
        for (bool tangential : {true, false}) {
            // Searching from the exit of the second lens skips the intermediate waist between the
            // two.
            const BeamWaist* w = waistPast(b, exit2, tangential);
            ASSERT_NE(w, nullptr);
            EXPECT_REL(w->radius / beams.lasers[0].beam.waistRadius, i2.efl / i1.efl, kRel);
            EXPECT_REL(w->distance - exit2, i2.efl, kRel);
        }
    }
}

TEST(GaussianBeam, TiltedConcaveMirrorHasTwoFoci) {
    const double R = 200;
    const struct {
        const char* name;
        double tiltDeg, offset;  // the mirror's turn, and its shift across the beam
    } cases[] = {
        {"square on", 0, 0},
        {"10 degrees", 10, 0},
        {"30 degrees", 30, 0},
        {"off the vertex", 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double c1 = 1 / R, y = -c.offset;  // where the beam meets the face, across it
        // Depth of the spherical face at the height where the beam meets it: 5 mm off the vertex
        // of a 200 mm radius it is about 0.0625 mm.
        const double sag = conicSag(c1, 0, y);
        // Incidence is the tilt plus the slope of the surface at the point of impact, about 1.43
        // degrees for the 5 mm shift. Each row uses at most one of the two, so the sum needs no
        // sign rule.
        const double theta = radians(c.tiltDeg) + std::asin(std::fabs(y) / R);
        // The waist on the mirror, so that each focus lies at f·zR²/(f² + zR²).
        const double toMirror = 250 - sag / std::cos(radians(c.tiltDeg));
        Element m = at(mirror(MirrorShape::Spherical, true, R), 300, 200 + c.offset, 180 - c.tiltDeg);
        Scene s = bench({laser(2, 0.01, 632.8, toMirror), m});
        const BeamTrace beams = traceBeams(s, TraceSettings{});
        ASSERT_EQ(beams.branches.size(), 1u);
        const BeamBranch& b = beams.branches[0];
        const double zR = beams.lasers[0].beam.rayleighRange;
        const BeamStop* stop = stopAt(b, s.elements[1].id);
        ASSERT_NE(stop, nullptr);
        // The focus formula below holds only with the waist on the mirror, so this premise is
        // checked first.
        EXPECT_NEAR(stop->t.waistDistance, 0, 1e-6);
        // Oblique incidence shortens the focus in the bench plane and lengthens the one across it:
        // at 30 degrees, 86.6 mm and 115.5 mm in place of 100.
        const double fT = R * std::cos(theta) / 2, fS = R / (2 * std::cos(theta));
        for (bool tangential : {true, false}) {
            const double fl = tangential ? fT : fS;
            const BeamWaist* w = waistPast(b, stop->distance, tangential);
            ASSERT_NE(w, nullptr);
            EXPECT_REL(w->distance - stop->distance, fl * zR * zR / (fl * fl + zR * zR), kRel)
                << (tangential ? "tangential" : "sagittal");
        }
    }
}

TEST(GaussianBeam, RealPlanoConvexLensAgreesWithItsIdealModel) {
    for (double size : {1.0, 2.0}) {
        SCOPED_TRACE("beam diameter " + std::to_string(size));
        Element real = at(lens(LensShape::PlanoConvex, 51.68, 100, 4), 250, 200);
        // A copy that differs in its lens model alone, so a disagreement in the results comes from
        // the model.
        Element ideal = real;
        ideal.lModel = LensModel::Ideal;
        const BeamTrace a = traceBeams(bench({laser(size, 0.01), real}), TraceSettings{});
        const BeamTrace b = traceBeams(bench({laser(size, 0.01), ideal}), TraceSettings{});
        ASSERT_EQ(a.branches.size(), 1u);
        ASSERT_EQ(b.branches.size(), 1u);
        for (bool tangential : {true, false}) {
            // The lens at x = 250 is 200 mm along the beam, so the search starts there and skips
            // the laser's own waist.
            const BeamWaist* wa = waistPast(a.branches[0], 200, tangential);
            const BeamWaist* wb = waistPast(b.branches[0], 200, tangential);
            ASSERT_NE(wa, nullptr);
            ASSERT_NE(wb, nullptr);
            EXPECT_REL(wa->distance, wb->distance, 0.01);
            EXPECT_REL(wa->radius, wb->radius, 0.01);
        }
    }
}

TEST(GaussianBeam, SplittersHandTheirInputToBothBranches) {
    Element pbs = makePreset(PresetId::PbsCube);
    const struct {
        const char* name;
        Element splitter;
    } cases[] = {
        {"plate splitter", ofType(ElemType::BeamSplitter)},
        {"polarizing cube", pbs},
        {"dichroic", dichroic({Band{600, 700}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Element l = laser(1.5, 0.8);
        // Linear light at 45 degrees has equal parts in both polarizations, so the polarizing cube
        // has something to send each way.
        l.polKind = PolKind::Linear;
        l.polAngle = 45;
        Scene s = bench({l, at(c.splitter, 250, 200, 135)});
        const BeamTrace beams = traceBeams(s, TraceSettings{});
        // One incoming branch and two leaving it; the loop below relies on the incoming one being
        // at index 0.
        ASSERT_EQ(beams.branches.size(), 3u);
        const BeamBranch& in = beams.branches[0];
        const BeamRun& last = in.runs.back();
        const double len = length(last.b - last.a);
        // In air, q grows by the distance travelled, so adding the last run's length to its
        // starting q gives q at the splitter, which both outgoing branches must take over.
        const BeamQ qT = last.qT + len, qS = last.qS + len;
        for (size_t i = 1; i < 3; ++i) {
            const BeamBranch& out = beams.branches[i];
            EXPECT_EQ(out.parent, 0);
            EXPECT_NEAR(std::abs(out.runs.front().qT - qT), 0, kRel * std::abs(qT));
            EXPECT_NEAR(std::abs(out.runs.front().qS - qS), 0, kRel * std::abs(qS));
        }
        EXPECT_NE(beams.branches[1].label, beams.branches[2].label);
    }
}

// 1/e² radius of the light on a detector, from a straight-line fit of the log
// of each ray's power against its position squared: ln p = c − 2x²/w².
double fittedRadius(const std::vector<DetHit>& hits) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const DetHit& h : hits) {
        // Squaring the position makes a Gaussian centred on zero a straight line. The fit needs
        // positive powers and at least two different squared positions.
        const double x = h.pos * h.pos, y = std::log(h.power);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double n = double(hits.size());
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    // The slope is -2/w^2, so a slope of -0.5 gives a radius of 2; the root needs a falling line.
    return std::sqrt(-2 / slope);
}

TEST(GaussianBeam, EnvelopeAgreesWithTheTracedFanFarFromFocus) {
    Element l = laser(0.5, 40);
    // The helper's single ray would give the fit one point and a zero denominator.
    l.rays = 201;
    Element detector = at(ofType(ElemType::Detector), 650, 200, 180);
    // Half of 40 mrad over 600 mm makes the beam about 12 mm in radius here, so the detector's 60
    // mm reaches well past it and the fit sees the wings.
    detector.size = 60;
    Scene s = bench({l, detector});
    const TraceResult r = trace(s, TraceSettings{});
    const BeamTrace beams = traceBeams(s, TraceSettings{});
    const auto& arrivals = beams.arrivals.at(s.elements[1].id);
    ASSERT_EQ(arrivals.size(), 1u);
    // 600 mm is about 48 Rayleigh ranges.
    EXPECT_GT(arrivals[0].stop.distance, 40 * beams.lasers[0].beam.rayleighRange);
    EXPECT_REL(fittedRadius(r.hits.at(s.elements[1].id)), arrivals[0].stop.t.radius, 0.03);
}

TEST(GaussianBeam, ClippedShareOfARoundOptic) {
    for (double ratio : {0.3, 0.5, 1.0, 1.5, 2.0}) {
        SCOPED_TRACE("a/w " + std::to_string(ratio));
        // A centred beam of radius w loses exp(-2a^2/w^2) outside a circle of radius a; here w = 2
        // and a = 2 * ratio, so a ratio of 1 loses 13.5 %.
        EXPECT_NEAR(clippedFraction(ratio * 2, 0, 1, 2, 2), std::exp(-2 * ratio * ratio), 1e-9);
    }
    // A beam half off the edge loses about half; a beam far off loses it all.
    EXPECT_NEAR(clippedFraction(1000, 1000, 1, 0.5, 0.5), 0.5, 1e-3);
    EXPECT_NEAR(clippedFraction(10, 20, 1, 0.5, 0.5), 1, 1e-9);
    // Seen at 60 degrees a round optic is half as wide in the bench plane.
    EXPECT_NEAR(clippedFraction(2, 0, 0.5, 1, 1e-3), std::erfc(std::sqrt(2.0)), 1e-5);
}

TEST(GaussianBeam, ClippingNamesTheElementAndItsLoss) {
    const struct {
        const char* name;
        Element element;
        // At 1.2 beam radii an iris takes exp(-2.88), about 5.6 %, which is reported; at 2 radii
        // it takes exp(-8), about 0.03 %, which is not. The 3.5 mm mirror seen at 45 degrees has a
        // half-width of about 1.24 in the bench plane.
        bool clips;
    } cases[] = {
        {"iris of 1.2 beam radii",
         [] {
             Element a = at(ofType(ElemType::Aperture), 200, 200);
             a.size = 20;
             a.opening = 2.4;
             return a;
         }(),
         true},
        {"iris of 2 beam radii",
         [] {
             Element a = at(ofType(ElemType::Aperture), 200, 200);
             a.size = 20;
             a.opening = 4;
             return a;
         }(),
         false},
        {"small mirror at 45 degrees",
         [] {
             Element m = at(mirror(MirrorShape::Flat, true, 200), 200, 200, 135);
             m.size = 3.5;
             return m;
         }(),
         true},
        {"one-inch mirror at 45 degrees", at(mirror(MirrorShape::Flat, true, 200), 200, 200, 135), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s = bench({laser(2, 0.01), c.element});
        const BeamTrace beams = traceBeams(s, TraceSettings{});
        ASSERT_EQ(beams.clips.size(), c.clips ? 1u : 0u);
        if (!c.clips) continue;
        const BeamClip& clip = beams.clips[0];
        EXPECT_EQ(clip.elementId, s.elements[1].id);
        EXPECT_NE(clip.text.find(s.elements[1].name), std::string::npos) << clip.text;
        const BeamStop* stop = stopAt(beams.branches[0], clip.elementId);
        ASSERT_NE(stop, nullptr);
        // The centred round opening has a closed form to compare with. The tilted mirror looks
        // elliptical, so it gets just the general checks below.
        if (c.element.type == ElemType::Aperture) {
            const double a = c.element.opening / 2, w = stop->t.radius;
            EXPECT_NEAR(clip.lostFraction, std::exp(-2 * a * a / (w * w)), 1e-6);
        }
        EXPECT_GT(clip.lostFraction, 0.005);
        EXPECT_NEAR(clip.lost_mW, clip.lostFraction * stop->power, 1e-12);
    }
}

// The beam walk takes the tracer's own step: every order a grating sends out
// leaves along the traced ray of that order, and its branch is named after it.
TEST(GaussianBeam, GratingOrdersLeaveAlongTheTracedRays) {
    for (const bool reflective : {false, true}) {
        SCOPED_TRACE(reflective ? "reflection grating" : "transmission grating");
        const Element l = laser(1, 0.5);
        Element grating = at(ofType(ElemType::Grating), 250, 200, reflective ? 160 : 20);
        grating.gratingReflective = reflective;
        const Scene s = bench({l, grating});
        const TraceResult r = trace(s, TraceSettings{});
        const BeamTrace beams = traceBeams(s, TraceSettings{});
        // The grating's own axes on the bench: u along its normal, v a quarter turn
        // counterclockwise from it.
        const Vec2 u = dirFromDeg(grating.angle), v{-u.y, u.x};
        const Vec2 d{u.x, v.x};  // the laser's +x in the grating's frame
        int expected = 0;
        for (int m = -grating.maxOrder; m <= grating.maxOrder; ++m) {
            Vec2 out;
            // Orders m and -m share one efficiency entry, and the sum counts an order only if it
            // has efficiency and also propagates.
            expected += grating.eff[size_t(std::abs(m))] > 0 &&
                        gratingOrder(d, m, grating.linesPerMm, l.wavelength, reflective, out);
        }
        int orders = 0;
        for (const BeamBranch& b : beams.branches) {
            // Keeps the branches that spring directly from the laser's own branch at index 0.
            if (b.parent != 0) continue;
            ++orders;
            // The order number is read from the end of the branch label, so the test depends on
            // the wording "order " followed by a signed integer; the 6 is the length of that
            // prefix.
            const int m = std::stoi(b.label.substr(b.label.rfind("order ") + 6));
            Vec2 local;
            ASSERT_TRUE(gratingOrder(d, m, grating.linesPerMm, l.wavelength, reflective, local)) << b.label;
            // Turns the direction from the grating's frame back into bench coordinates for the
            // comparison with the run.
            const Vec2 axis = u * local.x + v * local.y;
            const BeamRun& run = b.runs.front();
            const Vec2 dir = (run.b - run.a) * (1 / length(run.b - run.a));
            EXPECT_NEAR(dir.x, axis.x, 1e-12) << b.label;
            EXPECT_NEAR(dir.y, axis.y, 1e-12) << b.label;
            // A ray segment matches when it starts where the branch does and its unit direction
            // agrees; the lengths may differ.
            bool traced = false;
            for (const Segment& g : r.segments)
                traced |= length(g.a - run.a) < 1e-9 && length((g.b - g.a) * (1 / length(g.b - g.a)) - dir) < 1e-12;
            EXPECT_TRUE(traced) << b.label;
        }
        // Guards against an empty comparison: at least three orders have to leave for the test to
        // mean something.
        EXPECT_GT(expected, 2);
        EXPECT_EQ(orders, expected);
    }
}

// Every detector that a laser's middle ray reaches in the trace has that laser's beam.
TEST(GaussianBeam, ExampleLasersReachTheDetectorsTheirCentralRayReaches) {
    int lasers = 0;
    for (int i = 0; i < exampleCount(); ++i) {
        SCOPED_TRACE(exampleName(i));
        const Scene s = makeExample(i);
        const TraceResult r = trace(s, TraceSettings{});
        const BeamTrace beams = traceBeams(s, TraceSettings{});
        for (const Element& e : s.elements) {
            if (e.type != ElemType::Source || e.srcKind != SourceKind::Laser) continue;
            ++lasers;
            // With an odd count, integer division finds the centre: of 5 rays the middle one has
            // index 2. An even count would have no ray on the axis.
            ASSERT_EQ(e.rays % 2, 1) << "a middle ray";
            for (const auto& [detector, hits] : r.hits) {
                bool reached = false;
                for (const DetHit& h : hits) reached |= h.source == e.id && h.rayIndex == e.rays / 2;
                bool arrived = false;
                // Arrivals are grouped by detector, and each one points to its branch, which names
                // the laser it came from.
                for (const auto& [id, list] : beams.arrivals)
                    for (const BeamArrival& a : list)
                        arrived |= id == detector && beams.branches[size_t(a.branch)].laserId == e.id;
                // Equality works both ways: a beam missing where the middle ray lands fails, and
                // so does a beam at a listed detector that the ray did not reach.
                EXPECT_EQ(arrived, reached) << e.name << " at detector " << detector;
            }
        }
    }
    // Pins the number of lasers met, so the loop cannot pass by finding none; adding or removing a
    // laser in the examples means changing this figure.
    EXPECT_EQ(lasers, 3);
}

}  // namespace
