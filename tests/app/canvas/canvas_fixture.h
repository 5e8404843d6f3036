#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/model/scene.h"
#include "harness.h"
#include "support/builders.h"

using lf::testing::elementAt;

// The whole program, headless, showing a bench of the given elements.
class CanvasTest : public ::testing::Test {
protected:
    Harness h;

    // Loads the elements as a new bench (ids 1, 2, ...) and lets the view
    // settle. Detector windows stay shut, so none covers the bench.
    void load(const std::vector<lf::Element>& elements) {
        lf::Scene s;
        for (lf::Element e : elements) {
            e.showWindow = false;
            s.add(e);
        }
        h.app.setScene(s);
        h.frame(6);
    }
    // The screen pixel of a bench point; the toolkit keeps mouse positions whole.
    ImVec2 at(lf::Vec2 p) const {
        const ImVec2 s = h.app.canvas.view.toScreen(p);
        return ImVec2(std::floor(s.x), std::floor(s.y));
    }
    lf::Vec2 benchAt(ImVec2 s) const { return h.app.canvas.view.toBench(s); }
    const lf::Element& el(int id) {
        const lf::Element* e = h.app.doc.scene.find(id);
        EXPECT_NE(e, nullptr) << "element " << id;
        return *e;
    }
    void select(int id) {
        h.app.doc.selectedId = id;
        h.frame();
    }
};
