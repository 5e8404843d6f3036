#include <gtest/gtest.h>

#include <algorithm>

#include "core/beams/beam_path.h"
#include "core/model/catalog.h"
#include "support/builders.h"
#include "ui/draw/beam_draw.h"

namespace {

// The widest 1/e² radius of a beam trace, from its runs' ends.
double widestRadius(const lf::BeamTrace& beams) {
    double r = 0;
    for (const lf::BeamBranch& b : beams.branches)
        for (const lf::BeamRun& run : b.runs)
            r = std::max({r, lf::figuresAlong(b, run, 0, true).radius,
                          lf::figuresAlong(b, run, lf::length(run.b - run.a), true).radius});
    return r;
}

}  // namespace

// Guards against "Beam size" drawing nothing visible at the zoom that fits the board.
TEST(BeamDraw, TheEnvelopeIsMagnifiedUntilItIsAFewPixelsWide) {
    const lf::Scene scene = lf::testing::bench({lf::testing::at(lf::makePreset(lf::PresetId::Laser), 50, 100, 0)});
    const lf::BeamTrace beams = lf::traceBeams(scene, lf::TraceSettings{});
    const double r = widestRadius(beams);
    ASSERT_GT(r, 0);
    for (double scale : {0.2, 0.6, 1.7, 20.0, 200.0}) {
        for (int chosen : kBeamMagnifications) {
            const int mag = envelopeMagnification(beams, scale, chosen);
            const double px = 2 * r * scale;  // the beam's width on screen, unmagnified
            EXPECT_EQ(mag % chosen, 0) << scale << " x" << chosen << ": a power of ten times the choice";
            EXPECT_GE(px * mag, kMinEnvelopePx) << scale << " x" << chosen;
            if (mag > chosen) {
                EXPECT_LT(px * mag / 10, kMinEnvelopePx) << scale << " x" << chosen << ": no more than needed";
            }
        }
    }
    EXPECT_EQ(envelopeMagnification(lf::BeamTrace{}, 0.2, 10), 10) << "no laser, no change";
}
