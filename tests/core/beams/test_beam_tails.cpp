#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/beams/beam_tails.h"
#include "core/model/layout_file.h"
#include "core/trace/trace.h"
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

// With the tails sampled, the trace itself clips: 401 rays out to 1.5 w,
// weighted exp(−2v²/w²), through an opening of half-width a = w pass
// erf(√2) = 95.4 % of the power (less the 0.3 % the rays beyond 1.5 w would
// carry). The rays lie in the bench plane, so a round iris clips them as a
// slit; what it cuts across the plane is the Gaussian estimate's, 86.5 % left.
TEST(BeamTails, SampledTailsClipInTheTrace) {
    const double slitPasses = std::erf(std::sqrt(2.0)), irisPasses = 1 - std::exp(-2.0);
    const struct {
        ApertureShape shape;
        bool tails;
        double rayPasses, estimatePasses;
    } cases[] = {
        {ApertureShape::Slit, true, slitPasses, slitPasses},
        {ApertureShape::Round, true, slitPasses, irisPasses},
        {ApertureShape::Round, false, 1, irisPasses},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.shape == ApertureShape::Slit ? "slit" : "iris") + (c.tails ? " with tails" : ""));
        Element laser = at(source(SourceKind::Laser, 401), 50, 200);
        laser.size = 2;
        laser.divergence_mrad = 0;
        laser.power_mW = 1;
        laser.tailRays = c.tails;
        Element iris = elementAt(ElemType::Aperture, 60, 200);
        iris.size = 20;
        iris.opening = 2;
        iris.apShape = c.shape;
        Element screen = elementAt(ElemType::Detector, 150, 200, 180);
        screen.size = 20;
        const Scene s = bench({laser, iris, screen});
        const TraceResult r = trace(s, TraceSettings{});
        double received = 0;
        for (const DetHit& h : r.hits.at(3)) received += h.power;
        EXPECT_NEAR(received, c.rayPasses, 0.01 * c.rayPasses);
        EXPECT_NEAR(r.emitted, 1, 1e-12) << "the weights share the laser's power";
        EXPECT_NEAR(tailEstimate(traceBeams(s, TraceSettings{}), 3).withTails_mW, c.estimatePasses, 1e-4);
    }
}

// The option is written only when on, so older files save back unchanged.
TEST(BeamTails, TailRaysKeyOnlyWhenOn) {
    Element laser = at(source(SourceKind::Laser, 5), 50, 200);
    Scene s = bench({laser});
    EXPECT_EQ(serialize(s).find("tailRays"), std::string::npos);
    s.elements[0].tailRays = true;
    const std::string text = serialize(s);
    EXPECT_NE(text.find("\ntailRays=1\n"), std::string::npos);
    Scene back;
    ASSERT_TRUE(deserialize(text, back));
    EXPECT_TRUE(back.elements[0].tailRays);
}
