#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>

#include "core/analysis/detector.h"
#include "core/model/catalog.h"
#include "core/model/examples.h"
#include "core/model/geometry.h"
#include "core/model/layout_file.h"
#include "core/trace/emission.h"
#include "core/trace/ray.h"
#include "core/trace/surfaces.h"
#include "core/trace/trace.h"
#include "core/trace/trace_pool.h"
#include "support/builders.h"
#include "support/process_status.h"
#include "support/random_element.h"

using namespace lf;
using namespace lf::testing;

namespace {

double balance(const TraceResult& r) { return r.onDetectors + r.absorbed + r.leftBench; }

// Relative gap between what was emitted and where it went.
double imbalance(const TraceResult& r) {
    return r.emitted > 0 ? std::fabs(balance(r) - r.emitted) / r.emitted : std::fabs(balance(r));
}

bool sameJones(const Jones& a, const Jones& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

void expectIdentical(const TraceResult& a, const TraceResult& b) {
    ASSERT_EQ(a.segments.size(), b.segments.size());
    for (size_t i = 0; i < a.segments.size(); ++i) {
        const Segment &p = a.segments[i], &q = b.segments[i];
        ASSERT_TRUE(p.a.x == q.a.x && p.a.y == q.a.y && p.b.x == q.b.x && p.b.y == q.b.y &&
                    p.wavelength == q.wavelength && p.power == q.power)
            << "segment " << i;
    }
    ASSERT_EQ(a.hits.size(), b.hits.size());
    for (const auto& [id, list] : a.hits) {
        const auto& other = b.hits.at(id);
        ASSERT_EQ(list.size(), other.size()) << "detector " << id;
        for (size_t i = 0; i < list.size(); ++i) {
            const DetHit &p = list[i], &q = other[i];
            EXPECT_TRUE(p.pos == q.pos && p.wavelength == q.wavelength && p.power == q.power && p.source == q.source &&
                        p.cell == q.cell && p.rayKey == q.rayKey && p.powerPerWeight == q.powerPerWeight &&
                        p.pathKey == q.pathKey && p.rayIndex == q.rayIndex && p.group == q.group && p.opl == q.opl &&
                        p.oplSlope == q.oplSlope && sameJones(p.jones, q.jones))
                << "detector " << id << " hit " << i;
        }
    }
    EXPECT_EQ(a.emitted, b.emitted);
    EXPECT_EQ(a.onDetectors, b.onDetectors);
    EXPECT_EQ(a.absorbed, b.absorbed);
    EXPECT_EQ(a.leftBench, b.leftBench);
    EXPECT_EQ(a.sourceRays, b.sourceRays);
    EXPECT_EQ(a.limitReached, b.limitReached);
}

// A bench of presets scattered over the board, a source among them.
Scene randomBench(std::mt19937& rng) {
    std::uniform_int_distribution<int> presetRow(0, int(presets().size()) - 1), count(1, 10);
    std::uniform_real_distribution<double> x(0, 24 * 25.4), y(0, 18 * 25.4), angle(-180, 180);
    Scene s;
    s.add(at(makePreset(std::uniform_int_distribution<int>(0, 3)(rng)), x(rng), y(rng), angle(rng)));
    for (int i = count(rng); i > 0; --i) s.add(at(makePreset(presetRow(rng)), x(rng), y(rng), angle(rng)));
    return s;
}

// Every detector hit of a bench, traced ray by ray through the element
// search and interactions alone, with every spawn working out the trace of
// the full Jones product: what the tracer's shortcut for matrices of signs
// must reproduce bit for bit.
std::map<int, std::vector<DetHit>> fullMatrixHits(const Scene& scene, const TraceSettings& settings) {
    std::vector<Surface> surfaces;
    for (const Element& e : scene.elements) surfaces.push_back(makeSurface(e));
    TraceResult booked;
    Emission emission;
    emission.start(scene, surfaces, booked);
    TraceLog log;
    std::vector<Ray> stack;
    SourceRay root;
    while (!emission.done()) {
        emission.next(root);
        root.origin.unitTrace = false;
        stack.assign(1, root.ray);
        while (!stack.empty()) {
            const Ray ray = stack.back();
            stack.pop_back();
            if (ray.interactions > settings.maxInteractions ||
                ray.power < root.origin.startPower * settings.dropThreshold)
                continue;
            Hit hit;
            if (!nearestHit(surfaces, ray, hit)) continue;
            const Surface& s = surfaces[size_t(hit.surface)];
            Interaction io(ray, root.origin, ray.pos + hit.t * ray.dir, ray.opl + ray.index * hit.t, s.id, s.u, s.v,
                           stack, log);
            interact(s, hit, io);
        }
    }
    std::map<int, std::vector<DetHit>> hits;
    for (size_t i = 0; i < log.hits.size(); ++i) hits[log.hitDetectors[i]].push_back(log.hits[i]);
    return hits;
}

}  // namespace

TEST(Trace, EmptySceneGivesNothing) {
    const TraceResult r = trace(Scene{}, TraceSettings{});
    EXPECT_TRUE(r.segments.empty());
    EXPECT_TRUE(r.hits.empty());
    EXPECT_EQ(r.sourceRays, 0);
    EXPECT_EQ(r.emitted + r.onDetectors + r.absorbed + r.leftBench, 0);
    EXPECT_FALSE(r.limitReached);
}

TEST(Trace, EmissionOfEachSourceKind) {
    struct Case {
        const char* name;
        Element src;
        int rays;
        double emitted;
    };
    Element lines = at(source(SourceKind::Point, 21), 100, 200);
    lines.specKind = SpectrumKind::Lines;
    lines.lines = {450, 550, 650};
    Element silent = at(source(SourceKind::Point, 21), 100, 200);
    silent.power_mW = 0;
    Element all = at(source(SourceKind::Point, 8), 100, 200);
    all.spreadDeg = 360;
    const Case cases[] = {
        {"point", at(source(SourceKind::Point, 21), 100, 200), 21, 1},
        {"point all round", all, 8, 1},
        {"three lines", lines, 63, 1},
        {"no power", silent, 0, 0},
        {"diffuse of 3", at(source(SourceKind::DiffuseArea, 3), 100, 200), 2, 1},
        {"diffuse of 16", at(source(SourceKind::DiffuseArea, 16), 100, 200), 16, 1},
        {"laser of 1", at(source(SourceKind::Laser, 1), 100, 200), 1, 1},
        {"collimated of 1", at(source(SourceKind::Collimated, 1), 100, 200), 1, 1},
        {"collimated of 5", at(source(SourceKind::Collimated, 5), 100, 200), 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TraceResult r = trace(bench({c.src}), TraceSettings{});
        EXPECT_EQ(r.sourceRays, c.rays);
        EXPECT_EQ(r.segments.size(), size_t(c.rays));  // nothing in the way: one run each to the world box
        EXPECT_EQ(r.emitted, c.emitted);
        EXPECT_NEAR(r.leftBench, c.emitted, 1e-12);
    }
}

TEST(Trace, PrototypeDirectionsAndWeights) {
    // Diffuse of 3: two emitters, one ray each along the axis.
    const TraceResult diffuse = trace(bench({at(source(SourceKind::DiffuseArea, 3), 100, 200)}), TraceSettings{});
    for (const Segment& s : diffuse.segments) EXPECT_NEAR(s.a.y, s.b.y, 1e-12);
    EXPECT_NEAR(std::fabs(diffuse.segments[0].a.y - diffuse.segments[1].a.y), 25.4 / 2, 1e-12);

    // A single laser ray: on the axis with the full power, drawn at full brightness.
    const TraceResult laser = trace(bench({at(source(SourceKind::Laser, 1), 100, 200)}), TraceSettings{});
    ASSERT_EQ(laser.segments.size(), 1u);
    EXPECT_EQ(laser.segments[0].a.y, 200);
    EXPECT_EQ(laser.segments[0].b.y, 200);
    EXPECT_EQ(laser.segments[0].power, 1);

    // A point fan spans the spread symmetrically; the world box lies 150 mm beyond the board.
    const TraceResult point = trace(bench({at(source(SourceKind::Point, 21), 100, 200)}), TraceSettings{});
    const Segment &first = point.segments.front(), &last = point.segments.back();
    EXPECT_NEAR(std::atan2(first.b.y - first.a.y, first.b.x - first.a.x) * 180 / M_PI, 10, 1e-9);
    EXPECT_NEAR(std::atan2(last.b.y - last.a.y, last.b.x - last.a.x) * 180 / M_PI, -10, 1e-9);
    EXPECT_NEAR(point.segments[10].b.x, 24 * 25.4 + 150, 1e-9);
}

TEST(Trace, LimitsEndRayTrees) {
    const Scene s = makeExample(ExampleId::Michelson);
    TraceSettings few;
    few.segmentLimit = 10;
    const TraceResult limited = trace(s, few);
    EXPECT_EQ(limited.segments.size(), 10u);
    EXPECT_TRUE(limited.limitReached);

    // With no interactions allowed every ray stops at its first element and its children are absorbed.
    TraceSettings none;
    none.maxInteractions = 0;
    const TraceResult first = trace(s, none);
    EXPECT_EQ(first.segments.size(), size_t(first.sourceRays));
    EXPECT_EQ(first.onDetectors, 0);
    EXPECT_NEAR(first.absorbed, first.emitted, 1e-12);

    // A drop threshold above 1 drops every ray unseen.
    TraceSettings drop;
    drop.dropThreshold = 1.5;
    const TraceResult dropped = trace(s, drop);
    EXPECT_TRUE(dropped.segments.empty());
    EXPECT_NEAR(dropped.absorbed, dropped.emitted, 1e-12);
}

TEST(Trace, EveryDetectorHasAnEntry) {
    Element det = at(makePreset(PresetId::Detector), 500, 50, 0);
    const TraceResult r = trace(bench({at(source(SourceKind::Point, 21), 100, 200), det, det}), TraceSettings{});
    ASSERT_EQ(r.hits.size(), 2u);
    for (const auto& [id, list] : r.hits) EXPECT_TRUE(list.empty()) << "detector " << id;
}

// How many different values a key takes over some hits.
size_t distinct(const std::vector<DetHit>& hits, uint64_t DetHit::*key) {
    std::set<uint64_t> values;
    for (const DetHit& h : hits) values.insert(h.*key);
    return values.size();
}

TEST(Trace, PathKeysTellBeamsAndRaysApart) {
    // A fan focused by a lens is one beam of distinct rays.
    Element lens = at(makePreset(PresetId::Biconvex), 200, 200, 0);
    solveLensForFocal(lens, 100);
    Element det = at(makePreset(PresetId::Detector), 400, 200, 180);
    Element src = at(makePreset(PresetId::Point), 100, 200, 0);
    src.spreadDeg = 5;
    const TraceResult focused = trace(bench({src, lens, det}), TraceSettings{});
    const auto& hits = focused.hits.at(3);
    ASSERT_EQ(hits.size(), 21u);
    EXPECT_EQ(distinct(hits, &DetHit::pathKey), 1u);
    EXPECT_EQ(distinct(hits, &DetHit::rayKey), hits.size());

    // Two sources straight into one detector: a beam each, and no ray key shared.
    src.spreadDeg = 1;
    Element other = src;
    other.y = 205;
    const TraceResult two = trace(bench({src, other, det}), TraceSettings{});
    const auto& both = two.hits.at(3);
    ASSERT_EQ(both.size(), 42u);
    std::vector<DetHit> first, second;
    for (const DetHit& h : both) (h.source == 1 ? first : second).push_back(h);
    ASSERT_EQ(first.size(), 21u);
    EXPECT_EQ(distinct(first, &DetHit::pathKey), 1u);
    EXPECT_EQ(distinct(second, &DetHit::pathKey), 1u);
    EXPECT_NE(first[0].pathKey, second[0].pathKey);
    EXPECT_EQ(distinct(both, &DetHit::rayKey), both.size());

    // The interferometer's two arms reach its output port as two beams.
    const Scene michelson = makeExample(ExampleId::Michelson);
    const TraceResult arms = trace(michelson, TraceSettings{});
    const auto& port = arms.hits.at(michelson.elements.back().id);
    ASSERT_FALSE(port.empty());
    EXPECT_EQ(distinct(port, &DetHit::pathKey), 2u);
    EXPECT_EQ(distinct(port, &DetHit::rayKey), port.size());
}

TEST(Trace, DetectorHitsCarryPathAndPolarization) {
    // One laser ray 200 mm in front of a detector.
    Element laser = at(makePreset(PresetId::Laser), 100, 200, 0);
    laser.rays = 1;
    Element det = at(makePreset(PresetId::Detector), 300, 200, 180);
    const TraceResult r = trace(bench({laser, det}), TraceSettings{});
    const DetHit& h = r.hits.at(2).at(0);
    EXPECT_NEAR(h.opl, 200, 1e-12);
    EXPECT_NEAR(h.oplSlope, 0, 1e-15);
    EXPECT_EQ(h.power, 5);
    EXPECT_EQ(h.powerPerWeight, 5);
    EXPECT_EQ(h.cell, -1);
    EXPECT_TRUE(sameJones(h.jones, Jones{}));
    EXPECT_EQ(r.onDetectors, 5);
}

TEST(Trace, PowerIsConserved) {
    double worst = 0;
    std::string worstCase;
    auto check = [&](const Scene& s, const std::string& name) {
        const TraceResult r = trace(s, TraceSettings{});
        if (r.limitReached) return;
        const double gap = imbalance(r);
        if (gap > worst) {
            worst = gap;
            worstCase = name;
        }
    };
    for (int i = 0; i < exampleCount(); ++i) check(makeExample(i), "example " + std::to_string(i));
    std::mt19937 rng(20261215);
    for (int i = 0; i < 400; ++i) check(randomBench(rng), "random bench " + std::to_string(i));
    EXPECT_LE(worst, 1e-9) << "worst: " << worstCase;
}

TEST(Trace, SameBenchTracesIdentically) {
    std::mt19937 rng(7);
    for (int i = 0; i < exampleCount() + 20; ++i) {
        SCOPED_TRACE("bench " + std::to_string(i));
        const Scene s = i < exampleCount() ? makeExample(i) : randomBench(rng);
        expectIdentical(trace(s, TraceSettings{}), trace(s, TraceSettings{}));
    }
}

// The parallel trace joins its ray trees in emission order, so it must match
// the single-threaded one exactly, also where the segment limit cuts a tree.
TEST(Trace, ThreadsGiveTheSingleThreadedResult) {
    std::mt19937 rng(11);
    for (int i = 0; i < exampleCount() + 40; ++i) {
        const Scene s = i < exampleCount() ? makeExample(i) : randomBench(rng);
        for (int32_t limit : {400000, 1000, 37}) {
            SCOPED_TRACE("bench " + std::to_string(i) + ", limit " + std::to_string(limit));
            TraceSettings single, parallel;
            single.threads = 1;
            parallel.threads = 3;
            single.segmentLimit = parallel.segmentLimit = limit;
            expectIdentical(trace(s, single), trace(s, parallel));
        }
    }
}

// Trees handed out by their cost so far must still join exactly when later
// trees cost far more: cheap rays that leave the board are emitted first, then
// rays caught between a splitter and four mirrors.
TEST(Trace, ThreadsGiveTheSingleThreadedResultWhenTreesGrowWithoutWarning) {
    Element caught = at(makePreset(PresetId::Collimated), 150, 200, 0);
    caught.rays = 600;
    caught.specKind = SpectrumKind::Single;
    Element escaping = at(makePreset(PresetId::Collimated), 150, 600, 180);
    escaping.rays = 20000;
    escaping.specKind = SpectrumKind::Single;
    const Scene s =
        bench({caught, at(makePreset(PresetId::FlatMirror), 100, 200, 0),
               at(makePreset(PresetId::BeamSplitter), 300, 200, 135),
               at(makePreset(PresetId::FlatMirror), 450, 200, 180), at(makePreset(PresetId::FlatMirror), 300, 350, -90),
               at(makePreset(PresetId::FlatMirror), 300, 50, 90), escaping});
    for (int32_t limit : {400000, 90001}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        TraceSettings single, parallel;
        single.threads = 1;
        parallel.threads = 2;
        single.segmentLimit = parallel.segmentLimit = limit;
        const TraceResult one = trace(s, single);
        EXPECT_GT(one.segments.size(), size_t(60000));
        expectIdentical(one, trace(s, parallel));
    }
}

// A bare glass window square to a collimated beam: each face reflects
// R = ((n - 1)/(n + 1))^2 of what reaches it, so the ghosts carry R from the
// front face and (1 - R) R from the back, wherever they end; the budget still
// balances, and several threads book it as one does. With the default
// coating there are no ghosts at all.
TEST(Trace, GhostsOfABareWindowAreBookedOnAnyThreadCount) {
    Element beam = at(source(SourceKind::Collimated, 600), 100, 200);
    beam.size = 20;
    Element window = at(lens(LensShape::Meniscus, 1e7, 1e7, 5), 250, 200);
    window.size = 50;
    const Scene ideal = bench({beam, window});
    EXPECT_EQ(trace(ideal, TraceSettings{}).ghosts, 0);

    window.frontCoat = window.backCoat = Coating::Uncoated;
    const Scene bare = bench({beam, window});
    const double n = lensIndex(bare.elements[1], 550);
    const double R = std::pow((n - 1) / (n + 1), 2);
    TraceSettings single, parallel;
    single.threads = 1;
    parallel.threads = 3;
    const TraceResult one = trace(bare, single), three = trace(bare, parallel);
    EXPECT_NEAR(one.ghosts, beam.power_mW * (R + (1 - R) * R), 1e-12);
    EXPECT_LE(imbalance(one), 1e-12);
    size_t ghostRuns = 0;
    for (const Segment& g : one.segments) ghostRuns += g.ghost;
    EXPECT_GE(ghostRuns, 3 * size_t(beam.rays));  // back from each face, and on from the second
    expectIdentical(one, three);
    EXPECT_EQ(one.ghosts, three.ghosts);
    for (size_t i = 0; i < one.segments.size(); ++i) ASSERT_EQ(one.segments[i].ghost, three.segments[i].ghost) << i;
}

// A workspace and result reused across benches must not carry anything over.
TEST(Trace, ReusedWorkspaceTracesAsAFreshOne) {
    std::mt19937 rng(12);
    TraceWorkspace workspace;
    TraceResult reused;
    for (int i = 0; i < exampleCount() + 20; ++i) {
        SCOPED_TRACE("bench " + std::to_string(i));
        const Scene s = i < exampleCount() ? makeExample(i) : randomBench(rng);
        TraceSettings settings;
        settings.threads = 1 + i % 2;
        trace(s, settings, workspace, reused);
        expectIdentical(reused, trace(s, settings));
    }
}

TEST(Trace, SolvedLensFocusesACollimatedBeam) {
    Element beam = at(source(SourceKind::Collimated, 11), 100, 200);
    beam.size = 4;
    beam.divergence_mrad = 0;
    beam.wavelength = kDLineNm;
    Element lens = at(makePreset(PresetId::Biconvex), 200, 200, 0);
    solveLensForFocal(lens, 100);
    const LensInfo li = lensInfo(lens, kDLineNm);
    // The rear focal point lies efl behind the rear principal plane.
    Element det = at(makePreset(PresetId::Detector), 200 + li.rearPrincipal + li.efl, 200, 180);
    const TraceResult r = trace(bench({beam, lens, det}), TraceSettings{});
    const auto& hits = r.hits.at(3);
    ASSERT_EQ(hits.size(), 11u);
    for (const DetHit& h : hits) EXPECT_NEAR(h.pos, 0, 2e-3) << "ray " << h.rayIndex;  // 2 mm high rays
}

TEST(Trace, HostileBenchesStayFinite) {
    std::mt19937 rng(4242);
    TraceSettings settings;
    settings.segmentLimit = 20000;
    int worst = -1;
    for (int i = 0; i < 120 && worst < 0; ++i) {
        Scene s;
        for (int n = std::uniform_int_distribution<int>(1, 6)(rng); n > 0; --n) s.add(lf::testing::randomElement(rng));
        const TraceResult r = trace(s, settings);
        bool finite = std::isfinite(r.emitted) && std::isfinite(r.onDetectors) && std::isfinite(r.absorbed) &&
                      std::isfinite(r.leftBench);
        for (const Segment& g : r.segments)
            finite = finite && std::isfinite(g.a.x) && std::isfinite(g.a.y) && std::isfinite(g.b.x) &&
                     std::isfinite(g.b.y) && std::isfinite(g.power);
        for (const auto& [id, list] : r.hits)
            for (const DetHit& h : list) finite = finite && std::isfinite(h.pos) && std::isfinite(h.opl);
        if (!finite) worst = i;
    }
    EXPECT_EQ(worst, -1) << "first bench with a value that is not finite";
}

// Guards against emitting every source ray before tracing: these benches once
// ran out of memory (40 million rays) or traced for seconds in gigabytes.
TEST(Trace, HugeEmissionStopsAtTheSegmentLimit) {
    Element manyLines = at(source(SourceKind::Point, 2001), 100, 200);
    manyLines.specKind = SpectrumKind::Lines;
    for (int i = 0; i < 20000; ++i) manyLines.lines.push_back(400 + i * 0.01);

    Element flat = at(source(SourceKind::Point, 2001), 100, 200);
    flat.specKind = SpectrumKind::Flat;
    flat.bbMin = 200;
    flat.bbMax = 2000;
    flat.bbSamples = 41;
    Element dichroic;
    dichroic.type = ElemType::Dichroic;
    dichroic.bands.clear();
    for (int i = 0; i < 3100; ++i) dichroic.bands.push_back({200 + 0.6 * i, 200.3 + 0.6 * i});

    struct Case {
        const char* name;
        Scene scene;
        int64_t rays;
    };
    const Case cases[] = {
        {"20 000 lines of 2001 rays", bench({manyLines}), 20000 * 2001},
        {"3000 dichroic cells of 2001 rays", bench({flat, at(dichroic, 200, 200, 45)}), 2001 * 3001},
    };
    TraceSettings settings, parallel;
    settings.threads = 1;
    parallel.threads = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TraceResult r = trace(c.scene, settings);
        expectIdentical(r, trace(c.scene, parallel));
        EXPECT_TRUE(r.limitReached);
        EXPECT_EQ(r.segments.size(), size_t(settings.segmentLimit));
        EXPECT_NEAR(double(r.sourceRays), double(c.rays), 0.01 * double(c.rays));
        EXPECT_EQ(r.emitted, 1);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss, 1024 * 1024) << "peak resident kB";
}

// Guards against each fresh trace starting a task arena of its own: a loop of
// traces slowed down fiftyfold, grew by 8 kB a trace and once hung.
TEST(Trace, ManyFreshTracesKeepMemoryAndThreadsFlat) {
    Element laser = at(makePreset(PresetId::Laser), 100, 200);
    laser.rays = 3;
    const Scene tiny = bench({laser, at(makePreset(PresetId::Detector), 300, 200, 180)});
    // Enough source rays for the parallel trace.
    const Scene small =
        bench({at(makePreset(PresetId::Point), 100, 200), at(makePreset(PresetId::Biconvex), 200, 200)});
    const auto traceBoth = [&] {
        EXPECT_EQ(trace(tiny, TraceSettings{}).hits.at(2).size(), 3u);
        EXPECT_GT(trace(small, TraceSettings{}).segments.size(), 0u);
    };
    for (int i = 0; i < 100; ++i) traceBoth();
    const long rssBefore = processStatus("VmRSS"), threadsBefore = processStatus("Threads");
    ASSERT_GT(rssBefore, 0);
    long threadsMost = threadsBefore;
    for (int i = 0; i < 10000; ++i) {
        traceBoth();
        if (i % 500 == 0) threadsMost = std::max(threadsMost, processStatus("Threads"));
    }
    if (!kAddressSanitizer) {
        EXPECT_LT(processStatus("VmRSS") - rssBefore, 20 * 1024) << "kB grown over 20 000 traces";
    }
    EXPECT_LE(threadsMost, threadsBefore + long(std::thread::hardware_concurrency())) << "threads";
}

// One-off traces run side by side from several threads, as scripts and sweeps
// run them, share the pools of kept memory: each must still give what a kept
// workspace gives.
TEST(Trace, FreshTracesOnSeveralThreadsGiveTheKeptResult) {
    const Scene benches[] = {makeExample(0), makeExample(3)};
    TraceResult kept[2];
    TraceWorkspace workspace;
    for (int b = 0; b < 2; ++b) trace(benches[b], TraceSettings{}, workspace, kept[b]);
    constexpr int kThreads = 4, kTraces = 12;
    std::vector<std::vector<TraceResult>> traced(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kTraces; ++i) {
                TraceSettings settings;
                settings.threads = 1 + (i + t) % 2;
                // Every other result is dropped at once, giving its lists back while others trace.
                TraceResult r = trace(benches[(i + t) % 2], settings);
                if (i % 2 == 0) traced[size_t(t)].push_back(std::move(r));
            }
        });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < kThreads; ++t)
        for (size_t i = 0; i < traced[size_t(t)].size(); ++i) {
            SCOPED_TRACE("thread " + std::to_string(t) + ", trace " + std::to_string(2 * i));
            expectIdentical(traced[size_t(t)][i], kept[(2 * i + size_t(t)) % 2]);
        }
}

// The memory kept from results that are gone stays bounded however many and
// however large they were.
TEST(Trace, KeptResultListsStayBounded) {
    constexpr size_t kMostKept = size_t(128) << 20;  // bytes, of both kinds of list
    for (int i = 0; i < 64; ++i) {
        TraceResult r;
        r.segments.reserve((size_t(1) << 18) * size_t(1 + i % 5));
        r.hits[1].reserve((size_t(1) << 16) * size_t(1 + i % 3));
        r.hits[2].reserve(size_t(1) << 10);
    }
    EXPECT_LE(keptListBytes(), kMostKept);
    EXPECT_GT(keptListBytes(), 0u);
}

// Inputs that once broke the trace fuzzer's invariants, kept among its seeds:
// each is traced and analysed with interference on, as the fuzzer does, and
// must give finite figures, no detector reading more than was emitted, and a
// balanced budget.
TEST(Trace, FuzzerRegressionInputs) {
    const struct {
        const char* file;
        const char* fault;
    } cases[] = {
        // Dark cells of a continuous spectrum kept a share of 1e-7 on top of
        // the lit cells' whole: sunlight from 180 nm split by forty dichroic
        // bands in its dark ultraviolet emitted 6.5e-6 more than its power.
        {"dark_cells_excess.lfl", "dark spectral cells added power"},
    };
    TraceSettings settings;
    settings.segmentLimit = 20000;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.fault);
        Scene scene;
        ASSERT_TRUE(loadScene(scene, std::string(LF_FUZZ_SEEDS) + "/trace_analyze/" + c.file));
        for (int32_t threads : {1, 2}) {
            settings.threads = threads;
            const TraceResult r = trace(scene, settings);
            ASSERT_TRUE(std::isfinite(r.emitted));
            EXPECT_LE(imbalance(r), 1e-9);
            for (const auto& [id, hits] : r.hits) {
                const DetStats s = analyzeDetector(scene, *scene.find(id), hits, true);
                EXPECT_TRUE(std::isfinite(s.power) && std::isfinite(s.visibility) && std::isfinite(s.centroid))
                    << "detector " << id;
                EXPECT_LE(s.power, r.emitted * (1 + 1e-9)) << "detector " << id;
            }
        }
    }
}

// A closed cavity of a splitter and mirrors with a polarizer in one arm and a
// detector on one port: each tree's rays run as matrices of signs until they
// cross the polarizer, and the detector sees both kinds from one source.
// Unpolarized, circular and linear light (at 3 degrees cos^2 + sin^2 is not 1,
// so those rays take the full product all the way) must give what the full
// Jones product gives.
TEST(Trace, SignMatricesGiveTheFullProductsResult) {
    Scene s;
    for (auto [kind, angle, y] :
         {std::tuple{PolKind::Unpolarized, 0.0, 195.0}, std::tuple{PolKind::LeftCircular, 0.0, 200.0},
          std::tuple{PolKind::Linear, 3.0, 205.0}}) {
        Element beam = at(makePreset(PresetId::Collimated), 150, y, 0);
        beam.rays = 3;
        beam.size = 2;
        beam.specKind = SpectrumKind::Single;
        beam.polKind = kind;
        beam.polAngle = angle;
        s.add(beam);
    }
    s.add(at(makePreset(PresetId::FlatMirror), 100, 200, 0));
    s.add(at(makePreset(PresetId::BeamSplitter), 300, 200, 135));
    Element polarizer = at(makePreset(PresetId::Polarizer), 380, 200, 0);
    polarizer.axisDeg = 30;
    s.add(polarizer);
    s.add(at(makePreset(PresetId::FlatMirror), 450, 200, 180));
    s.add(at(makePreset(PresetId::FlatMirror), 300, 350, -90));
    s.add(at(makePreset(PresetId::Detector), 300, 50, 90));

    TraceSettings settings;
    settings.threads = 1;
    const TraceResult fast = trace(s, settings);
    const auto full = fullMatrixHits(s, settings);
    const int detector = s.elements.back().id;
    ASSERT_EQ(fast.hits.size(), 1u);
    const auto& hits = fast.hits.at(detector);
    ASSERT_EQ(hits.size(), full.at(detector).size());
    int signs = 0, sources = 0;
    std::map<int, int> kinds;  // per source: 1 signs seen, 2 full matrices seen
    for (size_t i = 0; i < hits.size(); ++i) {
        const DetHit &p = hits[i], &q = full.at(detector)[i];
        EXPECT_TRUE(p.pos == q.pos && p.power == q.power && p.powerPerWeight == q.powerPerWeight &&
                    p.rayKey == q.rayKey && p.pathKey == q.pathKey && p.opl == q.opl && sameJones(p.jones, q.jones))
            << "hit " << i;
        const bool diagonal = p.jones.m[1] == 0.0 && p.jones.m[2] == 0.0 && std::fabs(p.jones.m[0].real()) == 1 &&
                              std::fabs(p.jones.m[3].real()) == 1;
        signs += diagonal;
        kinds[p.source] |= diagonal ? 1 : 2;
    }
    for (const auto& [source, seen] : kinds) sources += seen == 3;
    EXPECT_GT(signs, 0);
    EXPECT_LT(signs, int(hits.size()));
    EXPECT_EQ(sources, 2);                  // the unpolarized and the circular source
    EXPECT_EQ(kinds[s.elements[2].id], 2);  // the 3-degree one
}
