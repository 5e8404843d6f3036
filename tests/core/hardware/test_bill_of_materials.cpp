#include "core/hardware/bill_of_materials.h"

#include <gtest/gtest.h>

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

// Every optic, mount, post, holder, clamp and screw of the interferometer,
// counted: seven posts off the holes, each held by a clamping fork.
TEST(BillOfMaterials, MichelsonLineByLine) {
    const std::string all =
        "HeNe laser; Expander L1 f=20; Expander L2 f=100; 50/50 cube; Fixed mirror; Moving mirror; "
        "Output port";
    const std::vector<std::string> want = {
        "group,quantity,description,used by",
        "Optics,1,\"Laser, 632.8 nm; 5.000 mW\",HeNe laser",
        "Optics,1,\"Biconvex lens, 1/2 in, f = 20.0 mm; 3.0 mm thick\",Expander L1 f=20",
        "Optics,1,\"Biconvex lens, 1 in, f = 100.0 mm; 4.0 mm thick\",Expander L2 f=100",
        "Optics,1,\"Cube beam splitter, 32 mm, R/T = 50/50 %\",50/50 cube",
        "Optics,2,\"Flat mirror, 1 in, R = 97.0 %\",Fixed mirror; Moving mirror",
        "Optics,1,\"Detector, 20.0 mm wide\",Output port",
        "Mounts,1,Fixed mount for 1/2 in optics,Expander L1 f=20",
        "Mounts,1,Fixed mount for 1 in optics,Expander L2 f=100",
        "Mounts,1,Cube platform mount for 32 mm cubes,50/50 cube",
        "Mounts,2,Kinematic mount for 1 in optics,Fixed mirror; Moving mirror",
        // 3 in beam height less 12.7 mm of laser housing: 63.5 mm, a 2 1/2 in post.
        "Posts,1,\"Post, 1/2 in dia., 2 1/2 in long\",HeNe laser",
        "Posts,5,\"Post, 1/2 in dia., 2 in long\",Expander L1 f=20; Expander L2 f=100; Fixed mirror; Moving mirror; "
        "Output port",
        "Posts,1,\"Post, 1/2 in dia., 1 1/2 in long\",50/50 cube",
        "Post holders,7,\"Post holder for 1/2 in posts, 1 in tall\"," + all,
        "Bases and clamps,7,Clamping fork," + all,
        "Screws,7,Set screw 8-32 x 3/8 in," + all,
        "Screws,7,Cap screw 1/4-20 x 1/2 in," + all,
        "Screws,7,Washer 1/4 in," + all,
    };
    const std::vector<std::string> got = lines(bomCsv(makeExample(ExampleId::Michelson)));
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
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
        "Optics,1,\"Beam block, 1 in\",block",
        "Optics,1,\"Aperture / slit, 1 in, opening 1.00 mm\",iris",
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

TEST(BillOfMaterials, PostAndHolderMakeUpTheHeight) {
    const struct {
        double required;
        bool metric;
        double length, holder;
    } cases[] = {
        {57.1, false, 50.8, 25.4},  // 1 in kinematic mount under a 3 in beam
        {60, false, 50.8, 25.4},    // 9.2 mm to make up plus the grip still fits 1 in
        {64.8, false, 63.5, 25.4}, {55.9, true, 50, 30}, {5, true, 20, 30},  // lower than any post: the shortest
        {1000, true, 300, 300},                                              // higher than any: the longest of each
    };
    for (const auto& c : cases) {
        const PostChoice p = choosePost(c.required, c.metric);
        EXPECT_DOUBLE_EQ(p.length, c.length) << c.required;
        EXPECT_DOUBLE_EQ(p.holder, c.holder) << c.required;
    }
}

}  // namespace
}  // namespace lf
