/*
 * Draws single elements into an ImGui draw list and judges the result by its vertices: how many
 * carry a given packed colour, and what box they span. A straight stroke is a quad of four
 * vertices, so the expected counts are four times the number of strokes. Colour thus identifies
 * the part under test, and a case that draws again calls reset() first so that counts do not add
 * up. The ElementPick tests need no draw list; they check the hit area and its corners against
 * boxes worked out by hand.
 */
#include <cmath>
#include <string>

#include "core/model/geometry.h"
#include "core/model/spectrum.h"
#include "draw_fixture.h"
#include "support/builders.h"
#include "ui/draw/element_draw.h"

namespace {

using lf::testing::elementAt;
using lf::testing::ofType;

constexpr ImU32 kMarker = IM_COL32(246, 116, 30, 255);
// Same RGB as kMarker; only the alpha tells a nodal plane from a marker when vertices are counted.
constexpr ImU32 kNodalPlane = IM_COL32(246, 116, 30, 110);
constexpr ImU32 kRuling = IM_COL32(196, 178, 255, 255);
constexpr ImU32 kFace = IM_COL32(226, 233, 244, 255);
constexpr ImU32 kBodyFill = IM_COL32(52, 60, 75, 255);

// Scale in px/mm, the bench origin at screen (500, 400).
View viewAt(double scale) {
    View v;
    v.pos = ImVec2(0, 0);
    v.size = ImVec2(1000, 800);
    v.center = {0, 0};
    v.scale = scale;
    return v;
}

// Goes through the same 8-bit packing as ImGui's own conversion, because count() compares whole
// colours and a channel off by one would match nothing.
ImU32 spectral(double nm, float alpha = 1) {
    float rgb[3];
    lf::wavelengthToRGB(nm, rgb);
    return ImGui::ColorConvertFloat4ToU32(ImVec4(rgb[0], rgb[1], rgb[2], alpha));
}

}  // namespace

class ElementDraw : public DrawListTest {};

TEST_F(ElementDraw, PointSourceDrawsEightRaysOnlyForAFullCircle) {
    // The two middle rows pin the cut-off: 359.9 degrees already counts as a full circle, 359.8 is
    // still a fan of three.
    const struct {
        double spread;
        int rays;
    } cases[] = {{360, 8}, {359.9, 8}, {359.8, 3}, {20, 3}};
    for (const auto& c : cases) {
        reset();
        lf::Element e = ofType(lf::ElemType::Source);
        e.srcKind = lf::SourceKind::Point;
        e.wavelength = 532;
        e.spreadDeg = c.spread;
        drawElement(dl, viewAt(2), e, 0);
        // Rays carry the source colour at 80 % alpha; each is one quad.
        EXPECT_EQ(count(spectral(532, 0.8f)), 4 * c.rays) << "spread " << c.spread;
    }
}

TEST_F(ElementDraw, GratingRulingsAreClampedFiveToEighty) {
    // The counts fit one gap per 4 px, rounded down, with one more line than gaps: 25.4 mm at 4
    // px/mm is 101.6 px, so 25 gaps and 26 lines. The first and last rows hit the limits of 5 and
    // 80 gaps.
    const struct {
        double size, scale;
        int lines;
    } cases[] = {{1, 1, 6}, {25.4, 1, 7}, {25.4, 4, 26}, {100, 20, 81}};
    for (const auto& c : cases) {
        reset();
        lf::Element e = ofType(lf::ElemType::Grating);
        e.size = c.size;
        drawElement(dl, viewAt(c.scale), e, 0);
        EXPECT_EQ(count(kRuling), 4 * c.lines) << "size " << c.size << " at " << c.scale << " px/mm";
    }
}

// A concave mirror of 200 mm radius shows its focus cross 100 mm in front; a
// flat one shows none even when selected.
TEST_F(ElementDraw, MirrorFocusCrossOnlyWhenCurvedAndSelected) {
    const View view = viewAt(1);
    lf::Element m = ofType(lf::ElemType::Mirror);
    m.angle = 90;
    m.mShape = lf::MirrorShape::Spherical;
    m.roc = 200;
    drawElement(dl, view, m, DrawSelected);
    // Two strokes of four vertices. This is an ASSERT because the bounds below mean nothing
    // without a cross.
    ASSERT_EQ(count(kMarker), 8);
    // The toolkit draws lines through pixel centres, half a pixel on.
    const ImVec2 focus = view.toScreen({0, 100}) + ImVec2(0.5f, 0.5f);
    EXPECT_NEAR(bounds(kMarker).GetCenter().x, focus.x, 0.01);
    EXPECT_NEAR(bounds(kMarker).GetCenter().y, focus.y, 0.01);

    reset();
    drawElement(dl, view, m, 0);
    EXPECT_EQ(count(kMarker), 0) << "unselected";
    reset();
    // The radius stays at 200, so the shape alone must suppress the cross.
    m.mShape = lf::MirrorShape::Flat;
    drawElement(dl, view, m, DrawSelected);
    EXPECT_EQ(count(kMarker), 0) << "flat";
    // The flat face is straight, with the substrate back 4 mm behind it.
    EXPECT_NEAR(bounds(kFace).GetHeight(), 2.6f, 0.01f) << "a straight face is one line thick";
}

TEST_F(ElementDraw, GhostDimsEveryColourButTheRawMarkers) {
    lf::Element m = ofType(lf::ElemType::Mirror);
    m.mShape = lf::MirrorShape::Parabolic;
    m.roc = 150;
    drawElement(dl, viewAt(1), m, DrawSelected | DrawGhost);
    EXPECT_EQ(count(kMarker), 8) << "the focus cross keeps full alpha";
    EXPECT_EQ(count(kFace), 0);
    // 255 * 0.55 = 140.25, stored as 140.
    EXPECT_GT(count(IM_COL32(226, 233, 244, 140)), 0) << "face at 55 %";
    // Equal counts mean that no face vertex was left at another alpha.
    EXPECT_EQ(countRgb(kFace), count(IM_COL32(226, 233, 244, 140)));
}

TEST_F(ElementDraw, LensMarkersFollowTheFocalLength) {
    // A diamond is 4 vertices and a cross 8, hence 8 + 16. Equal radii on a meniscus cancel except
    // for a small thickness term, which puts the focus beyond 5 m; radii of 1e12 leave practically
    // no power at all.
    const struct {
        const char* name;
        double r1, r2;
        lf::LensShape shape;
        int markerVerts;  // two nodal diamonds, plus two focal crosses when |f| < 5 m
    } cases[] = {
        {"f 100 mm", 102.4, 102.4, lf::LensShape::Biconvex, 8 + 16},
        {"weak meniscus", 100, 100, lf::LensShape::Meniscus, 8},
        {"afocal", 1e12, 1e12, lf::LensShape::Meniscus, 8},
    };
    for (const auto& c : cases) {
        reset();
        lf::Element e = ofType(lf::ElemType::Lens);
        e.lShape = c.shape;
        e.r1 = c.r1;
        e.r2 = c.r2;
        drawElement(dl, viewAt(2), e, DrawSelected);
        EXPECT_EQ(count(kMarker), c.markerVerts) << c.name;
        reset();
        // The icon flag must win over the selection flag.
        drawElement(dl, viewAt(2), e, DrawSelected | DrawIcon);
        EXPECT_EQ(count(kMarker), 0) << c.name << " as an icon";
    }
}

TEST_F(ElementDraw, IdealLensDrawsOnePlaneWhenNodalPointsCoincide) {
    lf::Element e = ofType(lf::ElemType::Lens);
    e.lModel = lf::LensModel::Ideal;
    drawElement(dl, viewAt(2), e, 0);
    EXPECT_EQ(count(kNodalPlane), 4 * (2 + 4)) << "two planes, arrows on the front one";
    reset();
    e.manualNodal = true;
    // With both points at 0 the planes fall together, so the count drops by one quad, from 24 to
    // 20 vertices.
    e.nodal1 = e.nodal2 = 0;
    drawElement(dl, viewAt(2), e, 0);
    EXPECT_EQ(count(kNodalPlane), 4 * (1 + 4)) << "one shared plane with its arrows";
}

TEST_F(ElementDraw, DichroicTintedByItsFirstBandClampedToTheVisible) {
    // The tint is the band's centre: 400 to 500 gives 450, while 290 to 310 gives 300, which is
    // raised to 400. Without a band it falls back to 550.
    const struct {
        const char* name;
        bool bands;
        double lo, hi, tint;
    } cases[] = {{"no bands", false, 0, 0, 550}, {"UV band", true, 290, 310, 400}, {"blue band", true, 400, 500, 450}};
    for (const auto& c : cases) {
        reset();
        lf::Element e = ofType(lf::ElemType::Dichroic);
        e.bands.clear();
        if (c.bands) e.bands.push_back({c.lo, c.hi});
        drawElement(dl, viewAt(1), e, 0);
        EXPECT_EQ(count(spectral(c.tint)), 4) << c.name;
    }
}

TEST_F(ElementDraw, NarrowLaserKeepsASixteenMillimetreBody) {
    lf::Element e = ofType(lf::ElemType::Source);
    e.srcKind = lf::SourceKind::Laser;
    // At 1 px/mm this would be a body 2 px high if it simply followed the size.
    e.size = 2;
    drawElement(dl, viewAt(1), e, 0);
    EXPECT_NEAR(bounds(kBodyFill).GetHeight(), 16, 0.01);
    EXPECT_NEAR(bounds(kBodyFill).GetWidth(), 40, 0.01);
}

// The dial shows the axis as seen along the beam, whatever the element's angle.
TEST_F(ElementDraw, PolarizerDialIgnoresTheElementAngle) {
    // A dial that turned with the element would fail here: axis 0 at 50 degrees would come out
    // taller than wide.
    for (double angle : {0.0, 50.0, -120.0}) {
        for (double axis : {0.0, 90.0}) {
            reset();
            lf::Element e = ofType(lf::ElemType::Polarizer);
            e.angle = angle;
            e.axisDeg = axis;
            drawElement(dl, viewAt(2), e, 0);
            const ImRect r = bounds(kMarker);
            const bool horizontal = r.GetWidth() > r.GetHeight();
            EXPECT_EQ(horizontal, axis == 0) << "angle " << angle << " axis " << axis;
        }
    }
}

// Thin elements keep a 3 px axial half-thickness, and every box is padded 5 px.
TEST(ElementPick, PickingDistanceScalesWithZoom) {
    const lf::Element e = ofType(lf::ElemType::BeamSplitter);  // a plate: local box 2 mm thick
    // Half the plate is 1 mm. At 1 px/mm that is raised to 3 px, plus 5 gives a limit of 8; at 5
    // px/mm it is 5 px, plus 5 gives 10. The limit itself still hits.
    const struct {
        double scale;
        float px;
        bool hit;
    } cases[] = {{1, 7, true}, {1, 8, true}, {1, 9, false}, {5, 10, true}, {5, 11, false}};
    for (const auto& c : cases) {
        View v = viewAt(c.scale);
        const ImVec2 o = v.toScreen({0, 0});
        EXPECT_EQ(hitElement(v, e, ImVec2(o.x + c.px, o.y)), c.hit) << c.px << " px at " << c.scale << " px/mm";
        EXPECT_EQ(hitElement(v, e, ImVec2(o.x - c.px, o.y)), c.hit) << "behind, " << c.px << " px at " << c.scale;
    }
    // Across the surface: half the size plus the pad.
    View v = viewAt(1);
    const ImVec2 o = v.toScreen({0, 0});
    // The limit is 12.7 + 5 = 17.7 px; probing 0.1 px to either side keeps float rounding at the
    // edge out of the result.
    EXPECT_TRUE(hitElement(v, e, ImVec2(o.x, o.y - 12.7f - 4.9f)));
    EXPECT_FALSE(hitElement(v, e, ImVec2(o.x, o.y - 12.7f - 5.1f)));
}

TEST(ElementPick, ObbCornersFollowTheRotatedPaddedBox) {
    const lf::Element e = elementAt(lf::ElemType::BeamBlock, 10, 20, 90);  // box -2..2 along the axis, ±size/2 across
    View v = viewAt(2);
    ImVec2 c[4];
    // Along the axis the half-extent is 2 + 2.5 = 4.5 mm, across it 12.7 + 2.5 = 15.2 mm.
    obbCorners(v, e, 5, c);
    // Axis points up, lateral points left; the pad is 2.5 mm at 2 px/mm.
    const lf::Vec2 expect[4] = {
        {10 + 15.2, 20 - 4.5}, {10 + 15.2, 20 + 4.5}, {10 - 15.2, 20 + 4.5}, {10 - 15.2, 20 - 4.5}};
    // Compared index by index, so the order matters too: the corners run round the outline,
    // starting at the back on the side away from lateral.
    for (int i = 0; i < 4; i++) {
        const ImVec2 s = v.toScreen(expect[i]);
        EXPECT_NEAR(c[i].x, s.x, 1e-3) << "corner " << i;
        EXPECT_NEAR(c[i].y, s.y, 1e-3) << "corner " << i;
    }
}
