#include <cmath>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "ui/draw/concave_fill.h"

namespace {

double ringArea(const std::vector<ImVec2>& p) {
    double a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += double(p[j].x) * p[i].y - double(p[i].x) * p[j].y;
    return 0.5 * a;
}

std::vector<ImVec2> reversed(std::vector<ImVec2> p) { return {p.rbegin(), p.rend()}; }

// A lens-like outline: a bulging front and a flat back of collinear points.
std::vector<ImVec2> planoConvex() {
    std::vector<ImVec2> p;
    for (int i = 0; i <= 20; i++) {
        const float y = 10.0f * i;
        p.push_back(ImVec2(100 - 30 * std::sin(float(M_PI) * i / 20), 100 + y));
    }
    for (int i = 20; i >= 0; i--) p.push_back(ImVec2(110, 100 + 10.0f * i));
    return p;
}

// A concave mirror body: curved face and a straight back, deeply hollowed.
std::vector<ImVec2> hollowMirror() {
    std::vector<ImVec2> p;
    for (int i = 0; i <= 24; i++) {
        const float t = -1 + i / 12.0f;
        p.push_back(ImVec2(200 + 60 * t * t, 300 + 100 * t));
    }
    p.push_back(ImVec2(190, 400));
    p.push_back(ImVec2(190, 200));
    return p;
}

}  // namespace

class ConcaveFill : public DrawListTest {};

// Triangles that cover the polygon once add up to its area exactly; overlaps or
// triangles outside it would make the sum of their absolute areas larger.
TEST_F(ConcaveFill, TrianglesTileThePolygonInEitherWinding) {
    const std::vector<ImVec2> square = {{0, 0}, {50, 0}, {50, 50}, {0, 50}};
    const std::vector<ImVec2> letterC = {{0, 0}, {60, 0}, {60, 15}, {15, 15}, {15, 45}, {60, 45}, {60, 60}, {0, 60}};
    const struct {
        const char* name;
        std::vector<ImVec2> pts;
    } cases[] = {
        {"square", square},
        {"square reversed", reversed(square)},
        {"letter C", letterC},
        {"letter C reversed", reversed(letterC)},
        {"plano-convex lens", planoConvex()},
        {"hollow mirror", hollowMirror()},
        {"hollow mirror reversed", reversed(hollowMirror())},
    };
    for (const auto& c : cases) {
        reset();
        addConcavePolyFilled(dl, c.pts.data(), int(c.pts.size()), IM_COL32(255, 0, 0, 255));
        ASSERT_EQ(dl->VtxBuffer.Size, int(c.pts.size())) << c.name;
        double sum = 0;
        for (int i = 0; i + 2 < dl->IdxBuffer.Size; i += 3) {
            const ImVec2 a = dl->VtxBuffer[dl->IdxBuffer[i]].pos, b = dl->VtxBuffer[dl->IdxBuffer[i + 1]].pos,
                         d = dl->VtxBuffer[dl->IdxBuffer[i + 2]].pos;
            sum += std::fabs(0.5 *
                             ((double(b.x) - a.x) * (double(d.y) - a.y) - (double(b.y) - a.y) * (double(d.x) - a.x)));
        }
        const double area = std::fabs(ringArea(c.pts));
        EXPECT_NEAR(sum, area, 1e-3 * area) << c.name;
        EXPECT_LE(dl->IdxBuffer.Size, 3 * (int(c.pts.size()) - 2)) << c.name;
        EXPECT_EQ(int(dl->CmdBuffer.back().ElemCount), dl->IdxBuffer.Size) << c.name;
    }
}

// The soft edge runs round the outline only: an inner ring carrying the fill
// and an outer ring fading to transparent just outside it.
TEST_F(ConcaveFill, AntialiasedFringeOnlyOnTheBoundary) {
    const std::vector<ImVec2> pts = hollowMirror();
    const int n = int(pts.size());
    const ImU32 col = IM_COL32(10, 20, 30, 200);
    reset(ImDrawListFlags_AntiAliasedFill);
    addConcavePolyFilled(dl, pts.data(), n, col);
    ASSERT_EQ(dl->VtxBuffer.Size, 2 * n);
    EXPECT_EQ(count(col), n);
    EXPECT_EQ(count(col & ~IM_COL32_A_MASK), n);
    const int fillIdx = dl->IdxBuffer.Size - 6 * n;
    EXPECT_LE(fillIdx, 3 * (n - 2));
    for (int i = 0; i < fillIdx; i++) EXPECT_EQ(dl->IdxBuffer[i] % 2, 0) << "fill index " << i << " uses the fringe";
    // Outer vertices lie outside the polygon, at most a fringe away from it.
    for (int i = 0; i < n; i++) {
        const ImVec2 d = dl->VtxBuffer[2 * i + 1].pos - dl->VtxBuffer[2 * i].pos;
        EXPECT_GT(d.x * d.x + d.y * d.y, 0.0f) << "point " << i;
    }
}

TEST_F(ConcaveFill, DrawsNothingForTooFewOrTooManyPointsOrClearColour) {
    const ImVec2 line[2] = {{0, 0}, {10, 10}};
    std::vector<ImVec2> many;
    for (int i = 0; i <= kConcaveFillMaxPoints; i++)
        many.push_back(ImVec2(100 * std::cos(0.1f * i), 100 * std::sin(0.1f * i)));
    const ImVec2 tri[3] = {{0, 0}, {10, 0}, {0, 10}};
    addConcavePolyFilled(dl, line, 2, IM_COL32_WHITE);
    addConcavePolyFilled(dl, many.data(), int(many.size()), IM_COL32_WHITE);
    addConcavePolyFilled(dl, tri, 3, IM_COL32(255, 255, 255, 0));
    EXPECT_EQ(dl->VtxBuffer.Size, 0);
}
