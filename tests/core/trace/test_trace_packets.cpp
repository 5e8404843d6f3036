#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "core/model/catalog.h"
#include "core/trace/emission.h"
#include "core/trace/trace_batches.h"
#include "core/trace/trace_workspace.h"
#include "support/builders.h"

using namespace lf;
using namespace lf::testing;

namespace {

template <typename T>
bool sameBytes(const std::vector<T>& a, size_t aFrom, size_t aEnd, const std::vector<T>& b) {
    return aEnd - aFrom == b.size() &&
           (b.empty() || std::memcmp(a.data() + aFrom, b.data(), b.size() * sizeof(T)) == 0);
}

bool sameSteps(const std::vector<RayStep>& a, size_t from, size_t end, const std::vector<RayStep>& b) {
    if (end - from != b.size()) return false;
    for (size_t i = 0; i < b.size(); ++i) {
        const RayStep &p = a[from + i], &q = b[i];
        if (std::memcmp(&p.power, &q.power, sizeof p.power) != 0 || p.account != q.account ||
            p.segments != q.segments || p.hits != q.hits)
            return false;
    }
    return true;
}

}  // namespace

// A cone wider than a thick lens: the lens edge splits packets between rays
// through the glass, rays on its rim and rays passing by in air, and the
// splitter and mirrors behind it give the trees of one packet different
// lengths. Every tree traced in a packet must be the tree traced alone, bit for
// bit, whether it was written in place or kept apart, also where the segment
// budget cuts trees.
TEST(TracePackets, DivergingPacketsTraceAsSingleRays) {
    Element cone = source(SourceKind::Point, 1);
    cone.spreadDeg = 50;
    Element lens = makePreset(PresetId::Biconvex);
    lens.size = 40;
    lens.thickness = 12;
    Element concave = makePreset(PresetId::ConcaveMirror);
    concave.size = 60;
    for (int32_t rays : {201, 202, 203}) {  // a last packet not full; the edges fall elsewhere in the packets
        cone.rays = rays;
        const Scene s =
            bench({at(cone, 50, 230, 0), at(lens, 120, 230, 0), at(makePreset(PresetId::BeamSplitter), 220, 230, 45),
                   at(concave, 320, 250, 180), at(makePreset(PresetId::FlatMirror), 220, 130, 90),
                   at(makePreset(PresetId::Detector), 400, 200, 180)});
        TraceSettings settings;
        TraceWorkspace::Impl w;
        w.bench.build(s, settings);
        ASSERT_FALSE(w.bench.grid.active());
        const TraceBench tb{w.bench, settings};
        TraceLane packed, alone;
        // Chained, each tree may draw what the trees before it leave of the
        // budget, as on one thread; else the whole budget, as in a batch.
        for (bool chained : {false, true})
            for (int64_t budget : {int64_t(1) << 20, int64_t(3), int64_t(5)}) {
                SCOPED_TRACE(std::to_string(rays) + " rays, budget " + std::to_string(budget) +
                             (chained ? ", chained" : ""));
                TraceResult booked;
                w.emission.start(s, w.bench.surfaces, booked);
                size_t split = 0;    // packets the lens edge splits
                size_t movedOn = 0;  // packets whose second tree went on in place
                while (!w.emission.done()) {
                    SourceRay roots[kPacketRays];
                    size_t n = 0;
                    while (n < kPacketRays && !w.emission.done()) w.emission.next(roots[n++]);
                    // The trees written in place land in the lane's log after
                    // what is there already; the others in logs of their own,
                    // appended here.
                    packed.log.clear();
                    packed.log.segments.resize(5);
                    TreeSpan spans[kPacketRays];
                    const size_t inPlace = tracePacket(tb, roots, n, budget, chained, 0, packed, spans);
                    movedOn += inPlace > 1;
                    std::set<bool> throughGlass;
                    int64_t left = budget;
                    for (size_t j = 0; j < n && left > 0; ++j) {
                        const int64_t treeBudget = chained ? left : budget;
                        alone.log.clear();
                        const TreeSpan tree = traceTree(tb, roots[j], treeBudget, 0, alone);
                        const TreeSpan p =
                            j < inPlace ? spans[j] : keepPacketTree(packed.packet[j], treeBudget, 0, packed.log);
                        const TraceLog& log = packed.log;
                        EXPECT_EQ(tree.cut, p.cut);
                        EXPECT_TRUE(sameBytes(log.segments, p.segments, p.segmentEnd, alone.log.segments));
                        EXPECT_TRUE(sameBytes(log.hitDetectors, p.hits, p.hitEnd, alone.log.hitDetectors));
                        ASSERT_EQ(alone.log.hits.size(), p.hitEnd - p.hits);
                        for (size_t h = 0; h < alone.log.hits.size(); ++h) {
                            const DetHit &a = alone.log.hits[h], &b = log.hits[p.hits + h];
                            EXPECT_TRUE(a.pos == b.pos && a.power == b.power && a.opl == b.opl &&
                                        a.oplSlope == b.oplSlope && a.pathKey == b.pathKey &&
                                        std::memcmp(a.jones.m, b.jones.m, sizeof a.jones.m) == 0);
                        }
                        EXPECT_TRUE(sameSteps(log.steps, p.steps, p.stepEnd, alone.log.steps));
                        // The lens's front face lies before x = 120; rays passing it by run on.
                        if (p.segmentEnd > p.segments) throughGlass.insert(log.segments[p.segments].b.x < 120);
                        left -= int64_t(p.segmentEnd - p.segments);
                    }
                    split += throughGlass.size() > 1;
                }
                if (budget > 5) {
                    EXPECT_GE(split, size_t(1));
                    EXPECT_GE(movedOn, size_t(1));
                }
            }
    }
}
