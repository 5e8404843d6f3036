#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/check/bench_check.h"
#include "core/check/expected_findings.h"
#include "core/check/stray_light.h"
#include "core/hardware/mount_trace.h"
#include "core/model/catalog.h"
#include "core/model/examples.h"
#include "core/trace/bench_surfaces.h"
#include "support/builders.h"

using namespace lf;
using namespace lf::testing;

namespace {

std::vector<CheckItem> check(const Scene& s) {
    TraceSettings settings;
    settings.threads = 1;
    return benchCheck(s, trace(s, settings), settings);
}

std::string listed(const std::vector<CheckItem>& items) {
    std::string out;
    for (const CheckItem& i : items) out += std::string(checkKindName(i.kind)) + ": " + i.text + "\n";
    return out;
}

const CheckItem* findKind(const std::vector<CheckItem>& items, CheckKind kind) {
    for (const CheckItem& i : items)
        if (i.kind == kind) return &i;
    return nullptr;
}

// A laser on the board's middle row shining along +X.
Element laser(double x = 100) {
    Element e = at(makePreset(PresetId::Laser), x, 200, 0);
    e.power_mW = 1;
    return e;
}

}  // namespace

// A glass window square to a laser: bare, each face sends R = ((n - 1)/(n + 1))^2
// of what reaches it back into the laser, R from the front face and
// (1 - R)^2 R from the back, and the check names the face met square on.
// Tilted by 2 degrees, or with the default ideal coating, nothing comes back.
TEST(BenchCheck, WindowSquareToALaserReturnsItsReflections) {
    const struct {
        const char* what;
        Coating coat;
        double angle;
        bool returns;
    } cases[] = {
        {"bare, square on", Coating::Uncoated, 0, true},
        {"bare, tilted 2 degrees", Coating::Uncoated, 2, false},
        {"ideal AR, square on", Coating::IdealAR, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Element source = laser();
        source.rays = 1;  // on the axis, where the window's faces are square to it
        Element window = at(lens(LensShape::Meniscus, 1e7, 1e7, 5), 250, 200, c.angle);
        window.name = "Window";
        window.frontCoat = window.backCoat = c.coat;
        const Scene s = bench({source, window});
        const double P = s.elements[0].power_mW;
        const double n = lensIndex(s.elements[1], s.elements[0].wavelength);
        const double R = std::pow((n - 1) / (n + 1), 2);

        BenchSurfaces surfaces;
        surfaces.build(s, TraceSettings{});
        std::vector<CheckItem> strays;
        addStrayLight(strays, s, surfaces, TraceSettings{});
        double returned = 0, front = 0, back = 0;
        int paths = 0;
        for (const CheckItem& item : strays) {
            const std::string into = "returns into " + s.elements[0].name + " via Window ";
            if (item.text.find(into) == std::string::npos) continue;
            (item.text.find(into + "front face: ") != std::string::npos ? front : back) += item.lost_mW;
            returned += item.lost_mW;
            ++paths;
        }
        const std::vector<CheckItem> items = check(s);
        const CheckItem* square = findKind(items, CheckKind::SquareOn);
        if (!c.returns) {
            EXPECT_EQ(paths, 0);
            EXPECT_EQ(square, nullptr) << square->text;
            continue;
        }
        EXPECT_EQ(paths, 2);
        EXPECT_NEAR(returned, P * (R + (1 - R) * (1 - R) * R), 1e-9 * P);
        EXPECT_NEAR(returned, 2 * 0.04 * P, 0.01 * P) << "about 4 % from each face";
        EXPECT_NEAR(front, P * R, 1e-9 * P);
        EXPECT_NEAR(back, P * (1 - R) * (1 - R) * R, 1e-9 * P);
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(square->elementId, 2);
        // Sent back at each face, and again by the inner faces' ghosts.
        EXPECT_NEAR(square->lost_mW, P * (2 * R - R * R), 0.05 * P * R);
        EXPECT_NE(square->text.find("Window: the beam from " + s.elements[0].name + " meets its front face square on"),
                  std::string::npos)
            << square->text;
    }
}

// Findings an example has by design are marked expected on it.
TEST(BenchCheck, QuietOnTheExamples) {
    for (int i = 0; i < exampleCount(); ++i) {
        const Scene s = makeExample(i);
        std::vector<CheckItem> items = check(s);
        markExpected(items, s);
        EXPECT_EQ(unexpectedCount(items), 0u) << exampleName(i) << ":\n" << listed(items);
    }
}

TEST(BenchCheck, BeamOnTheAbsorbingBack) {
    Element reflective = ofType(ElemType::Grating);
    reflective.gratingReflective = true;
    const struct {
        const char* name;
        Element element;
    } cases[] = {
        {"flat mirror", ofType(ElemType::Mirror)},
        {"reflection grating", reflective},
        {"detector", ofType(ElemType::Detector)},
    };
    for (const auto& c : cases) {
        // Angle 0 turns the working face to +X, the back to the laser.
        const Scene s = bench({laser(), at(c.element, 250, 200, 0)});
        const std::vector<CheckItem> items = check(s);
        const CheckItem* back = findKind(items, CheckKind::BackFace);
        ASSERT_NE(back, nullptr) << c.name << ":\n" << listed(items);
        EXPECT_EQ(back->elementId, s.elements[1].id) << c.name;
        EXPECT_NEAR(back->lost_mW, 1, 1e-6) << c.name;
        EXPECT_NEAR(back->at.x, 250, 1) << c.name;
        EXPECT_NE(back->text.find("absorbing back"), std::string::npos) << c.name;

        // Turned round, the same element works and the finding goes.
        Scene turned = s;
        turned.elements[1].angle = 180;
        EXPECT_EQ(findKind(check(turned), CheckKind::BackFace), nullptr) << c.name;
    }
}

TEST(BenchCheck, BeamWiderThanTheElementLosesWhatPassesBeside) {
    // A 20 mm collimated beam of 21 rays on a 10 mm detector: the 10 outer
    // rays pass beside it.
    Element beam = at(makePreset(PresetId::Collimated), 100, 200, 0);
    beam.size = 20;
    beam.rays = 21;
    beam.power_mW = 2.1;
    Element det = at(ofType(ElemType::Detector), 250, 200, 180);
    det.size = 10;
    const Scene s = bench({beam, det});
    const std::vector<CheckItem> items = check(s);
    const CheckItem* partly = findKind(items, CheckKind::PartlyMet);
    ASSERT_NE(partly, nullptr) << listed(items);
    EXPECT_EQ(partly->elementId, s.elements[1].id);
    EXPECT_EQ(partly->otherId, s.elements[0].id);
    EXPECT_NEAR(partly->lost_mW, 1.0, 0.15);
    EXPECT_NE(partly->text.find("passes beside"), std::string::npos) << partly->text;

    // A detector as wide as the board takes the whole beam.
    Scene wide = s;
    wide.elements[1].size = 60;
    EXPECT_EQ(findKind(check(wide), CheckKind::PartlyMet), nullptr) << listed(check(wide));
}

TEST(BenchCheck, BenchFindings) {
    const double w = 24 * kMmPerInch;
    const struct {
        const char* name;
        Scene scene;
        CheckKind kind;
    } cases[] = {
        {"detector off every beam", bench({laser(), at(ofType(ElemType::Detector), 250, 350, 180)}),
         CheckKind::NothingReceived},
        {"laser into nothing", bench({laser()}), CheckKind::LeavesBench},
        {"point source lighting nothing", bench({at(makePreset(PresetId::Point), 100, 200)}), CheckKind::LeavesBench},
        {"mirror on a lens", bench({elementAt(ElemType::Lens, 300, 100), elementAt(ElemType::Mirror, 301, 100)}),
         CheckKind::Overlap},
        {"lens past the right edge", bench({elementAt(ElemType::Lens, w + 20, 100)}), CheckKind::OffBoard},
        {"lens below the front edge", bench({elementAt(ElemType::Lens, 100, -5)}), CheckKind::OffBoard},
    };
    for (const auto& c : cases) {
        const std::vector<CheckItem> items = check(c.scene);
        const CheckItem* item = findKind(items, c.kind);
        ASSERT_NE(item, nullptr) << c.name << ":\n" << listed(items);
        EXPECT_FALSE(item->text.empty()) << c.name;
        EXPECT_NE(item->elementId, 0) << c.name;
    }
}

TEST(BenchCheck, HalfTheLaserOnADetectorLeavesNoFinding) {
    // Exactly the power the splitter passes leaves; more than half is needed.
    Element split = at(ofType(ElemType::BeamSplitter), 250, 200, 135);
    split.splitR = 0.5;
    const Scene s = bench({laser(), split, at(ofType(ElemType::Detector), 250, 300, -90)});
    const std::vector<CheckItem> items = check(s);
    EXPECT_EQ(findKind(items, CheckKind::LeavesBench), nullptr) << listed(items);
    EXPECT_EQ(findKind(items, CheckKind::NothingReceived), nullptr) << listed(items);
}

TEST(BenchCheck, SegmentLimit) {
    TraceSettings settings;
    settings.threads = 1;
    settings.segmentLimit = 3;
    Element point = at(makePreset(PresetId::Point), 100, 200, 0);
    const Scene s = bench({point});
    const std::vector<CheckItem> items = benchCheck(s, trace(s, settings), settings);
    const CheckItem* limit = findKind(items, CheckKind::SegmentLimit);
    ASSERT_NE(limit, nullptr) << listed(items);
    EXPECT_EQ(limit->elementId, 0);
}

// The check walks the surfaces its trace built, also with the mounts in the
// light, where that trace ran on a copy of the bench with the mount edges in
// it: it finds what it finds on surfaces of its own.
TEST(BenchCheck, FindsTheSameOnTheSurfacesOfItsTrace) {
    Element wideBeam = at(makePreset(PresetId::Collimated), 100, 200, 0);
    wideBeam.size = 20;
    wideBeam.rays = 21;
    Element narrow = at(ofType(ElemType::Detector), 250, 200, 180);
    narrow.size = 10;
    std::vector<std::pair<std::string, Scene>> benches = {
        {"back of a mirror", bench({laser(), at(ofType(ElemType::Mirror), 250, 200, 0)})},
        {"beam wider than a detector", bench({wideBeam, narrow})},
        {"laser into nothing", bench({laser()})},
    };
    for (int i = 0; i < exampleCount(); ++i) benches.emplace_back(exampleName(i), makeExample(i));
    TraceSettings settings;
    settings.threads = 1;
    TraceWorkspace workspace;
    TraceResult result;
    size_t findings = 0;
    for (auto& [name, s] : benches) {
        for (const bool mounts : {false, true}) {
            s.hardware.mountsBlockLight = mounts;
            traceBench(s, settings, workspace, result);
            const std::vector<CheckItem> shared = benchCheck(s, workspace.bench(), result, settings);
            EXPECT_EQ(listed(shared), listed(benchCheck(s, result, settings))) << name << (mounts ? ", mounts" : "");
            findings += shared.size();
        }
    }
    EXPECT_GE(findings, 6u);
}

// The Gaussian beams' clipping and the mounts' collisions join the same list.
TEST(BenchCheck, BeamClippingAndMountCollisionsJoinTheList) {
    Element iris = at(ofType(ElemType::Aperture), 200, 200);
    iris.size = 20;
    iris.opening = 0.6 * laser().size;
    const Scene s = bench({laser(), iris});
    std::vector<CheckItem> items = check(s);
    addBeamClips(items, traceBeams(s, TraceSettings{}).clips);
    const CheckItem* clip = findKind(items, CheckKind::BeamClipped);
    ASSERT_NE(clip, nullptr) << listed(items);
    EXPECT_EQ(clip->elementId, s.elements[1].id);
    EXPECT_GT(clip->lost_mW, 0);

    // Two mirrors on one spot: their mounts overlap.
    const Scene crowded = bench(
        {at(mirror(MirrorShape::Flat, true, 200), 300, 300, 0), at(mirror(MirrorShape::Flat, true, 200), 305, 300, 0)});
    items.clear();
    addCollisions(items, crowded, findCollisions(crowded, TraceSettings{}));
    const CheckItem* overlap = findKind(items, CheckKind::MountCollision);
    ASSERT_NE(overlap, nullptr) << listed(items);
    EXPECT_EQ(overlap->elementId, crowded.elements[0].id);
    EXPECT_EQ(overlap->otherId, crowded.elements[1].id);
    EXPECT_EQ(overlap->at.x, 300);
}
