#include <gtest/gtest.h>

#include <cmath>

#include "canvas_fixture.h"
#include "core/model/catalog.h"

namespace {

double turn(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

// Whether a traced ray leaves the point heading along dir.
bool rayLeaves(const lf::TraceResult& r, lf::Vec2 from, lf::Vec2 dir) {
    for (const lf::Segment& s : r.segments) {
        const lf::Vec2 d = s.b - s.a;
        if (lf::length(s.a - from) < 2 && lf::length(d) > 10 && lf::dot(d, dir) > 0.999 * lf::length(d)) return true;
    }
    return false;
}

}  // namespace

TEST_F(CanvasTest, AMirrorPlacedNearABeamFoldsItTowardTheMouse) {
    load({lf::testing::at(lf::makePreset(lf::PresetId::Laser), 100, 200, 0)});

    // A few pixels above the beam: folds up; below with X pressed: up too.
    const struct {
        const char* name;
        ImVec2 offset;
        bool flip;
        double angle;
        lf::Vec2 out;
    } cases[] = {
        {"above", ImVec2(0, -4), false, 135, {0, 1}},
        {"below", ImVec2(0, 4), false, -135, {0, -1}},
        {"below, flipped", ImVec2(0, 4), true, 135, {0, 1}},
    };
    for (const auto& c : cases) {
        h.app.tools.placement.preset = int(lf::PresetId::FlatMirror);
        h.mouseMove(at({250, 200}) + c.offset);
        h.frame();
        if (c.flip) h.key(ImGuiKey_X);
        h.click(at({250, 200}) + c.offset);
        h.frame(2);
        const lf::Element& m = h.app.doc.scene.elements.back();
        // On the ray it snapped to: one of the laser's 2 mm beam, spreading by a hair.
        EXPECT_LT(turn(m.angle, c.angle), 0.1) << c.name << ": " << m.angle;
        EXPECT_NEAR(m.y, 200, 1.5) << c.name;
        EXPECT_EQ(h.app.window.status, "Placed " + m.name + " on the beam") << c.name;
        EXPECT_TRUE(rayLeaves(h.app.trace.analysis.trace, {m.x, m.y}, c.out)) << c.name;
        h.app.deleteSelected();
        h.frame(2);
        h.app.tools.placement.flipFold = false;
    }

    // Far from the beam, placing is as before: the preset's own angle.
    h.app.tools.placement.preset = int(lf::PresetId::FlatMirror);
    h.click(at({250, 300}));
    EXPECT_EQ(h.app.doc.scene.elements.back().angle, lf::makePreset(lf::PresetId::FlatMirror).angle);
}

TEST_F(CanvasTest, TheElementMenuTurnsAMirrorToFoldOrFaceTheBeam) {
    load({lf::testing::at(lf::makePreset(lf::PresetId::Laser), 100, 200, 0),
          lf::testing::at(lf::makePreset(lf::PresetId::FlatMirror), 250, 200, 0)});
    const struct {
        const char* item;
        double angle;
    } cases[] = {{"Fold right", -135}, {"Fold left", 135}, {"Face the beam", 180}};
    for (const auto& c : cases) {
        h.click(at({250, 200}), ImGuiMouseButton_Right);
        h.frame();
        h.clickItem(c.item);
        h.frame(2);
        EXPECT_LT(turn(el(2).angle, c.angle), 1e-9) << c.item << ": " << el(2).angle;
    }
    EXPECT_TRUE(h.app.doc.modified) << "turning is an edit";
}
