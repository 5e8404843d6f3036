#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/model/catalog.h"
#include "core/trace/surface_grid.h"
#include "core/trace/trace.h"
#include "support/builders.h"

using namespace lf;

namespace {

// Presets scattered at random, some of them stretched far beyond a cell.
std::vector<Element> scattered(std::mt19937& rng, int count, double spread) {
    std::uniform_int_distribution<int> row(4, int(presets().size()) - 1);
    std::uniform_real_distribution<double> at(0, spread), angle(-180, 180);
    std::vector<Element> elements;
    for (int i = 0; i < count; ++i) {
        Element e = makePreset(row(rng));
        e.id = i + 1;
        e.x = at(rng);
        e.y = at(rng);
        e.angle = angle(rng);
        if (i % 37 == 0) e.size = spread / 2;
        sanitize(e);
        elements.push_back(e);
    }
    return elements;
}

std::vector<Surface> surfacesOf(const std::vector<Element>& elements) {
    std::vector<Surface> surfaces;
    for (const Element& e : elements) surfaces.push_back(makeSurface(e));
    return surfaces;
}

}  // namespace

// The grid must give exactly the plain search's answer, ties included: the
// same element, the same distance, for rays from inside and outside the grid,
// along its lines and through elements packed onto one spot.
TEST(SurfaceGrid, AgreesWithThePlainSearch) {
    std::mt19937 rng(5);
    int hits = 0, mismatches = 0;
    for (int bench = 0; bench < 12; ++bench) {
        std::vector<Element> elements = scattered(rng, 80 + 60 * bench, 2000);
        if (bench % 4 == 3) {  // a stack of identical elements: equal distances everywhere
            for (size_t i = 3; i < elements.size(); i += 3) elements[i] = elements[0];
        }
        const std::vector<Surface> surfaces = surfacesOf(elements);
        SurfaceGrid grid;
        grid.build(surfaces);
        ASSERT_TRUE(grid.active());
        std::uniform_real_distribution<double> at(-500, 2500), angle(-180, 180);
        const double axes[] = {0, 90, 180, -90};
        for (int r = 0; r < 400; ++r) {
            Ray ray;
            ray.pos = {at(rng), at(rng)};
            ray.dir = dirFromDeg(r % 5 == 0 ? axes[r % 4] : angle(rng));
            ray.wavelength = 550;
            ray.lastElement = r % 3 == 0 ? int(rng() % surfaces.size()) : -1;
            Hit plain, gridded;
            const bool a = nearestHit(surfaces, ray, plain), b = grid.nearest(surfaces, ray, gridded);
            hits += a;
            if (a != b || (a && (plain.surface != gridded.surface || plain.t != gridded.t))) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(hits, 1000);
}

TEST(SurfaceGrid, SmallBenchesKeepThePlainSearch) {
    std::mt19937 rng(6);
    SurfaceGrid grid;
    const std::vector<Element> elements = scattered(rng, int(SurfaceGrid::kMinElements) - 1, 500);
    grid.build(surfacesOf(elements));
    EXPECT_FALSE(grid.active());
}

// Twenty thousand small mirrors in rows across a wide beam: the trace takes
// the grid's way and books every bit of power.
TEST(SurfaceGrid, TraceThroughThousandsOfElements) {
    const Scene s = lf::testing::mirrorField();
    const TraceResult r = trace(s, TraceSettings{});
    EXPECT_GT(r.segments.size(), 2001u);
    EXPECT_NEAR(r.onDetectors + r.absorbed + r.leftBench, r.emitted, 1e-9 * r.emitted);
}
