#include "core/hardware/bill_of_materials.h"
#include "core/hardware/mounts.h"
#include "core/hardware/post_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/model/examples.h"
#include "support/builders.h"

namespace lf {
namespace {

using namespace lf::testing;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Each example's bill, line by line, against its fixture in tests/data/bom;
// LF_WRITE_FIXTURES=1 writes them afresh for review.
TEST(BillOfMaterials, ExamplesLineByLine) {
    for (int i = 0; i < exampleCount(); ++i) {
        const std::string path = std::string(LF_TEST_DATA) + "/bom/example_" + std::to_string(i) + ".csv";
        const std::string got = bomCsv(makeExample(i));
        if (std::getenv("LF_WRITE_FIXTURES")) std::ofstream(path) << got;
        std::ifstream in(path);
        ASSERT_TRUE(in) << path;
        std::stringstream want;
        want << in.rdbuf();
        const std::vector<std::string> g = lines(got), w = lines(want.str());
        for (size_t k = 0; k < std::max(g.size(), w.size()); ++k)
            EXPECT_EQ(k < g.size() ? g[k] : "(none)", k < w.size() ? w[k] : "(none)")
                << exampleName(i) << ", line " << k + 1;
    }
}

// A post on a hole needs only a screw into the board; one along a row, a
// slotted base; a metric board takes metric parts throughout.
TEST(BillOfMaterials, BasesAndScrewsFollowThePostsPlace) {
    Scene s;
    s.hardware.metric = true;
    Element onHole = at(ofType(ElemType::BeamBlock), 112.5, 112.5);
    onHole.name = "block";
    Element slotted = at(ofType(ElemType::Aperture), 112.5 + 10, 212.5);
    slotted.name = "iris";
    s.add(onHole);
    s.add(slotted);
    const std::vector<std::string> got = lines(bomCsv(s));
    const std::vector<std::string> want = {
        "group,quantity,description,used by",
        "Breadboard,1,\"Breadboard, 600 x 450 mm, M6 holes on 25 mm centres\",",
        "Optics,1,\"Beam block, 1 in, custom\",block",
        "Optics,1,\"Aperture / slit, 1 in, opening 1.00 mm, custom\",iris",
        // 75 mm less 19 mm to the optic's centre: 56 mm, a 50 mm post in a 30 mm holder.
        "Posts,2,\"Post, 12 mm dia., 50 mm long\",block; iris",
        "Post holders,2,\"Post holder for 12 mm posts, 30 mm tall\",block; iris",
        "Bases and clamps,1,\"Slotted base, 25 x 75 mm\",iris",
        "Screws,2,Set screw M4 x 8 mm,block; iris",
        "Screws,2,Cap screw M6 x 12 mm,block; iris",
        "Screws,1,Cap screw M6 x 10 mm,iris",
        "Screws,1,Washer M6,iris",
    };
    ASSERT_EQ(got.size(), want.size()) << bomCsv(s);
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
}

// Whatever the board, the beam height and the mount, the optic's centre
// stands at beam height within 1 mm on a standard post, in a standard holder
// no taller than the post's top and gripping it, or the line says why not.
TEST(BillOfMaterials, PostAndHolderSetTheOpticAtBeamHeight) {
    const struct {
        const char* what;
        bool metric;
        double beamHeight;  // 0: the standard's
        MountKind mount;
        double size;
        double post, holder;  // mm; 0 and 0 when it does not fit
        const char* misfit;
    } cases[] = {
        {"1 in kinematic under a 3 in beam", false, 0, MountKind::Kinematic, 25.4, 50.8, 25.4, ""},
        {"1 in fixed lens, metric", true, 0, MountKind::Fixed, 25.4, 50, 30, ""},
        {"2 in kinematic, metric", true, 0, MountKind::Kinematic, 50.8, 30, 30, ""},
        {"a post alone: no holder is short enough", false, 31.5, MountKind::PostOnly, 25.4, 12.7, 0, ""},
        {"highest beam, metric", true, 500, MountKind::Kinematic, 25.4, 300, 200, ""},
        {"highest beam, imperial", false, 500, MountKind::Kinematic, 25.4, 304.8, 203.2, ""},
        // Each of these once got a holder standing above its post, or a post under the beam.
        {"70 mm mirror, metric", true, 0, MountKind::Kinematic, 70, 0, 0,
         "no standard post and holder reach beam height 75 mm: needs a post of 29 mm"},
        {"1 in mirror under a 40 mm beam", false, 40, MountKind::Kinematic, 25.4, 0, 0,
         "no standard post and holder reach beam height 1.57 in: needs a post of 0.82 in"},
        {"150 mm mirror, metric", true, 0, MountKind::Kinematic, 150, 0, 0,
         "mount too tall for beam height 75 mm: needs a post of \u221211 mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        s.hardware.metric = c.metric;
        s.hardware.beamHeight_mm = c.beamHeight;
        Element e = at(ofType(ElemType::Mirror), 100, 100);
        e.mount = c.mount;
        e.size = c.size;
        sanitize(e);
        s.add(e);
        const double mountHeight = mountBody(e, c.metric).height;
        const PostChoice p = choosePost(beamHeight(s.hardware) - mountHeight, c.metric);
        EXPECT_EQ(p.fits, c.post > 0);
        EXPECT_NEAR(p.length, c.post, 1e-9);
        EXPECT_NEAR(p.holder, c.holder, 1e-9);
        const std::vector<HardwareMisfit> misfits = hardwareMisfits(s);
        if (!p.fits) {
            ASSERT_EQ(misfits.size(), 1u);
            EXPECT_EQ(misfits[0].text, s.elements[0].name + ": " + c.misfit);
            EXPECT_NE(bomCsv(s).find(std::string("Does not fit: ") + c.misfit), std::string::npos) << bomCsv(s);
            continue;
        }
        EXPECT_TRUE(misfits.empty());
        EXPECT_NEAR(p.top + mountHeight, beamHeight(s.hardware), kBeamHeightToleranceMm);
        EXPECT_LE(p.holder, p.top + 1e-9) << "holder above the post's top";
        EXPECT_GE(p.top - p.length, -1e-9) << "post sunk below the board";
        if (p.holder > 0) {
            EXPECT_GE(p.holder - (p.top - p.length), kPostGripMm - 1e-9) << "post not gripped";
        }
    }
}

}  // namespace
}  // namespace lf
