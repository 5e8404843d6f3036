/*
 * Checks the search for a lens position that puts a beam's waist on a chosen element or at a
 * chosen distance past the lens. The successful cases do not rely on the returned figures alone:
 * they move the lens to the proposed position, trace the beam again and measure where the waist
 * falls. The others cover requests that cannot be met and the list of elements that follow the
 * lens.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/beams/beam_path.h"
#include "core/beams/mode_matching.h"
#include "support/builders.h"

using namespace lf;
using namespace lf::testing;

namespace {

// A small, fast-spreading beam (zR about 50 mm) from (50, 200) along +x, an
// ideal lens of about 100 mm at x = 250 and a detector facing it at x = 460.
Scene matchingBench(bool idealLens = true) {
    Element laser = at(source(SourceKind::Laser, 1), 50, 200);
    laser.size = 0.2;
    // Far below the diffraction limit of about 4 mrad for a 0.1 mm waist, so diffraction sets the
    // actual spread.
    laser.divergence_mrad = 0.01;
    laser.wavelength = 632.8;
    Element l = at(lens(LensShape::Biconvex, 103.36, 103.36, 4), 250, 200);
    if (idealLens) l.lModel = LensModel::Ideal;
    return bench({laser, l, at(ofType(ElemType::Detector), 460, 200, 180)});
}

void moveTo(Scene& s, int id, Vec2 p) {
    // The id must belong to the scene, since the result of find is used unchecked. The lens keeps
    // its angle, so the position alone changes.
    s.find(id)->x = p.x;
    s.find(id)->y = p.y;
}

TEST(ModeMatching, PutsTheWaistOnTheChosenElement) {
    for (bool ideal : {true, false}) {
        SCOPED_TRACE(ideal ? "ideal lens" : "real lens");
        Scene s = matchingBench(ideal);
        const int lensId = s.elements[1].id, detectorId = s.elements[2].id;
        // The target pairs an element id with a distance; here the id decides.
        const WaistPlacement p = placeForWaist(s, TraceSettings{}, lensId, {detectorId, 0});
        ASSERT_TRUE(p.ok) << p.message;
        EXPECT_NEAR(p.position.y, 200, 1e-9);  // along the beam
        moveTo(s, lensId, p.position);
        const BeamTrace beams = traceBeams(s, TraceSettings{});
        const BeamArrival& a = beams.arrivals.at(detectorId).at(0);
        EXPECT_NEAR(a.stop.t.waistDistance, 0, 1e-3);
        EXPECT_NEAR(a.stop.t.radius, p.waistRadiusT, 1e-6);
        EXPECT_NEAR(p.waistRadiusS, p.waistRadiusT, 1e-9);
    }
}

TEST(ModeMatching, PutsTheWaistAtADistancePastTheLens) {
    Scene s = matchingBench();
    const int lensId = s.elements[1].id;
    // Id 0 asks for a distance instead. An ideal lens of f = 100 can throw the waist of a beam
    // with zR = 50 at most f + f^2/(2 zR) = 200 mm, so 190 is just within reach.
    const WaistPlacement p = placeForWaist(s, TraceSettings{}, lensId, {0, 190});
    ASSERT_TRUE(p.ok) << p.message;
    moveTo(s, lensId, p.position);
    const BeamTrace beams = traceBeams(s, TraceSettings{});
    int b = 0, stop = 0;
    ASSERT_TRUE(findOnBeam(beams, lensId, b, stop));
    const BeamBranch& branch = beams.branches[size_t(b)];
    const double exit = branch.stops[size_t(stop)].distance + 1e-9;
    const BeamWaist* waist = nullptr;
    for (const BeamWaist& w : branch.waists)
        if (w.tangential && w.distance > exit && !waist) waist = &w;
    ASSERT_NE(waist, nullptr);
    // From the exit nodal plane, which lies past the entry by their spacing.
    double spacing = 0;
    // The ideal lens shows up as a run marked jump, which leads from one nodal plane to the other;
    // its length is their spacing.
    for (const BeamRun& r : branch.runs)
        if (r.jump) spacing = length(r.b - r.a);
    EXPECT_NEAR(waist->distance - (exit + spacing), 190, 1e-3);
    EXPECT_NEAR(waist->radius, p.waistRadiusT, 1e-9);
}

TEST(ModeMatching, SaysWhyWhenThereIsNoPlace) {
    Scene s = matchingBench();
    const int lensId = s.elements[1].id;
    const struct {
        const char* name;
        // Zero is a marker: that row uses the copy of the scene whose lens is shifted 100 mm off
        // the beam, together with the real lens id.
        int lens;
        WaistTarget target;
    } cases[] = {
        {"a waist farther than the lens can put it", lensId, {0, 1000}},
        {"an element the beam does not meet", lensId, {s.elements[0].id, 0}},
        {"a lens off the beam", 0, {0, 100}},
    };
    Scene offBeam = s;
    offBeam.find(lensId)->y = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WaistPlacement p = c.lens ? placeForWaist(s, TraceSettings{}, c.lens, c.target)
                                        : placeForWaist(offBeam, TraceSettings{}, lensId, c.target);
        EXPECT_FALSE(p.ok);
        EXPECT_FALSE(p.message.empty());
    }
}

TEST(ModeMatching, ListsTheElementsAfterTheLens) {
    const Scene s = matchingBench();
    const BeamTrace beams = traceBeams(s, TraceSettings{});
    EXPECT_EQ(elementsAfter(beams, s.elements[1].id), std::vector<int>{s.elements[2].id});
    // Nothing stands behind the detector, so the list after it is empty.
    EXPECT_TRUE(elementsAfter(beams, s.elements[2].id).empty());
}

}  // namespace
