#include <gtest/gtest.h>

#include <cmath>

#include "core/beams/beam_tails.h"
#include "core/model/layout_file.h"
#include "support/builders.h"

using namespace lf;
using namespace lf::testing;

// A 1 mm laser (1/e² diameter) through a 1 mm opening, a = w: the rays all
// pass, while the Gaussian beam loses exp(−2) = 13.5 % to a round iris and
// 1 − erf(√2) = 4.6 % to a slit, which clips in the bench plane only.
TEST(BeamTails, IrisAndSlitAtTheBeamRadius) {
    const struct {
        ApertureShape shape;
        double lost;
    } cases[] = {{ApertureShape::Round, std::exp(-2.0)}, {ApertureShape::Slit, 1 - std::erf(std::sqrt(2.0))}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.shape));
        Element laser = at(source(SourceKind::Laser, 5), 50, 200);
        laser.size = 1;
        laser.divergence_mrad = 0;
        laser.power_mW = 1;
        Element iris = elementAt(ElemType::Aperture, 60, 200);
        iris.size = 20;
        iris.opening = 1;
        iris.apShape = c.shape;
        Element screen = elementAt(ElemType::Detector, 150, 200, 180);
        screen.size = 20;
        const Scene s = bench({laser, iris, screen});
        const TailEstimate t = tailEstimate(traceBeams(s, TraceSettings{}), 3);
        EXPECT_NEAR(t.raySum_mW, 1, 1e-12);
        EXPECT_NEAR(t.withTails_mW, 1 - c.lost, 1e-4);
        EXPECT_TRUE(t.differs());
    }
    EXPECT_EQ(tailText({1, 0.8647}), "Ray sum 1.000 mW; with the beam's tails 0.865 mW");
}

// The shape is written only when it is a slit, so older files save back unchanged.
TEST(BeamTails, ShapeKeyOnlyForASlit) {
    Scene s = bench({elementAt(ElemType::Aperture, 60, 200)});
    EXPECT_EQ(serialize(s).find("apShape"), std::string::npos);
    s.elements[0].apShape = ApertureShape::Slit;
    const std::string text = serialize(s);
    EXPECT_NE(text.find("apShape=1"), std::string::npos);
    Scene back;
    ASSERT_TRUE(deserialize(text, back));
    EXPECT_EQ(back.elements[0].apShape, ApertureShape::Slit);
}
