/*
 * Finds out which parts of the canvas the elements and rays occupy, and where a window fits
 * without hiding them. coversBench tests one rectangle directly against the element boxes and
 * rays. The two placing functions first have benchMarks rasterise the same things into a grid of
 * cells: clearPlace then tries positions using summed counts, and largestClearPlace searches the
 * grid for the free rectangle that suits the window best. All rectangles are in screen pixels, and
 * the grid is built anew on each call.
 */
#include "ui/panels/bench_cover.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/draw/element_draw.h"

namespace {

// Candidate places are tried on a grid this fine (pixels).
constexpr float kPlaceStepPx = 24;
constexpr float kMarginPx = 8;
// One mark blocks a whole cell, so a larger cell means less work but wider gaps around the bench's
// contents.
constexpr float kCellPx = 8;

// Whether segment ab meets the rectangle, and the part of it inside
// (Liang-Barsky clipping).
bool segmentMeets(ImVec2 a, ImVec2 b, const ImRect& r, float& t0, float& t1) {
    t0 = 0;
    t1 = 1;
    const float dx = b.x - a.x, dy = b.y - a.y;
    // Left, right, top and bottom edge in turn: a point a + t * (b - a) is on the inner side of
    // edge i where t * p[i] <= q[i].
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {a.x - r.Min.x, r.Max.x - a.x, a.y - r.Min.y, r.Max.y - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge: it is either wholly outside or not limited by
        // it, and dividing by p[i] must be avoided.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const float t = q[i] / p[i];
        // A negative p enters the rectangle and raises t0, a positive one leaves it and lowers t1.
        // With x from -10 to 30 and a rectangle from 0 to 20, t0 becomes 10/40 = 0.25 and t1 30/40
        // = 0.75.
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

bool coversBench(const ImRect& r, const View& view, const lf::Scene& scene, const lf::TraceResult& trace) {
    for (const lf::Element& e : scene.elements) {
        ImVec2 c[4];
        obbCorners(view, e, 0, c);
        // The upright box around the four corners is tested, so a rotated element counts as
        // somewhat larger than its outline.
        ImRect box(c[0], c[0]);
        for (const ImVec2& k : c) box.Add(k);
        if (box.Overlaps(r)) return true;
    }
    float t0, t1;
    for (const lf::Segment& s : trace.segments)
        if (s.power > 0 && segmentMeets(view.toScreen(s.a), view.toScreen(s.b), r, t0, t1)) return true;
    return false;
}

namespace {

// What the bench shows, marked on a grid of small cells over the canvas.
struct Marks {
    ImRect canvas;
    int nx = 1, ny = 1;
    // Row by row, nx * ny entries: 0 for a free cell, 1 for a marked one.
    std::vector<int> cells;

    // Does no range check: x must lie in [0, nx) and y in [0, ny).
    int& at(int x, int y) { return cells[size_t(y) * size_t(nx) + size_t(x)]; }
    void mark(ImVec2 p) {
        if (canvas.Contains(p)) at(int((p.x - canvas.Min.x) / kCellPx), int((p.y - canvas.Min.y) / kCellPx)) = 1;
    }
    // The cells a rectangle touches, clamped to the grid: [x0, x1) by [y0, y1).
    void span(const ImRect& r, int& x0, int& y0, int& x1, int& y1) const {
        // The + 1 makes the end exclusive while keeping the last touched cell: pixels 10 to 20
        // from the canvas edge give x0 = 1 and x1 = 3, cells 1 and 2.
        x0 = std::clamp(int((r.Min.x - canvas.Min.x) / kCellPx), 0, nx);
        y0 = std::clamp(int((r.Min.y - canvas.Min.y) / kCellPx), 0, ny);
        x1 = std::clamp(int((r.Max.x - canvas.Min.x) / kCellPx) + 1, 0, nx);
        y1 = std::clamp(int((r.Max.y - canvas.Min.y) / kCellPx) + 1, 0, ny);
    }
};

Marks benchMarks(const View& view, const lf::Scene& scene, const lf::TraceResult& trace) {
    Marks m;
    m.canvas = ImRect(view.pos, view.pos + view.size);
    // The extra cell holds the remainder at the far edge: a width of 100 px gives 12 + 1 = 13
    // cells.
    m.nx = std::max(1, int(view.size.x / kCellPx) + 1);
    m.ny = std::max(1, int(view.size.y / kCellPx) + 1);
    m.cells.assign(size_t(m.nx) * size_t(m.ny), 0);
    for (const lf::Element& e : scene.elements) {
        ImVec2 c[4];
        obbCorners(view, e, 0, c);
        ImRect box(c[0], c[0]);
        for (const ImVec2& k : c) box.Add(k);
        // Limits both corners to the canvas, which also bounds the loops below for an element far
        // larger than the view.
        box.ClipWithFull(m.canvas);
        // Runs one step past the end and clamps to it, so the last cell is not missed: a box from
        // x = 3 to 21 is sampled at 3, 11, 19 and 21.
        for (float y = box.Min.y; y <= box.Max.y + kCellPx; y += kCellPx)
            for (float x = box.Min.x; x <= box.Max.x + kCellPx; x += kCellPx)
                m.mark(ImVec2(std::min(x, box.Max.x), std::min(y, box.Max.y)));
    }
    for (const lf::Segment& seg : trace.segments) {
        if (seg.power <= 0) continue;
        const ImVec2 a = view.toScreen(seg.a), b = view.toScreen(seg.b);
        float t0, t1;
        if (!segmentMeets(a, b, m.canvas, t0, t1)) continue;
        // Walk the part inside the canvas in half-cell steps.
        const ImVec2 p = a + (b - a) * t0, q = a + (b - a) * t1;
        const float len = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y));
        // The + 1 keeps steps above zero, so a part of no length does not divide by zero below. A
        // length of 10 px gives 3 steps of about 3.3 px.
        const int steps = int(len / (0.5f * kCellPx)) + 1;
        for (int i = 0; i <= steps; ++i) m.mark(p + (q - p) * (float(i) / float(steps)));
    }
    return m;
}

}  // namespace

bool clearPlace(ImVec2 size, const View& view, const lf::Scene& scene, const lf::TraceResult& trace,
                const ImVector<ImRect>& taken, ImVec2& at) {
    // Sums over the marks, so that any rectangle of cells is counted at once.
    const Marks m = benchMarks(view, scene, trace);
    const int nx = m.nx, ny = m.ny;
    // One row and one column larger than the grid, with zeros in the first of each, so that sums
    // at (x, y) counts the marks in all cells left of x and above y.
    std::vector<int> sums(size_t(nx + 1) * size_t(ny + 1), 0);
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x)
            sums[size_t(y + 1) * size_t(nx + 1) + size_t(x + 1)] =
                m.cells[size_t(y) * size_t(nx) + size_t(x)] + sums[size_t(y) * size_t(nx + 1) + size_t(x + 1)] +
                sums[size_t(y + 1) * size_t(nx + 1) + size_t(x)] - sums[size_t(y) * size_t(nx + 1) + size_t(x)];
    auto marked = [&](const ImRect& r) {
        int x0, y0, x1, y1;
        m.span(r, x0, y0, x1, y1);
        const auto sum = [&](int x, int y) { return sums[size_t(y) * size_t(nx + 1) + size_t(x)]; };
        // The corner block above and left of the rectangle is subtracted twice, so it is added
        // back once.
        return sum(x1, y1) - sum(x0, y1) - sum(x1, y0) + sum(x0, y0) > 0;
    };

    const ImVec2 lo = m.canvas.Min + ImVec2(kMarginPx, kMarginPx);
    const ImVec2 hi = m.canvas.Max - ImVec2(kMarginPx, kMarginPx);
    // Goes row by row from the top left, so the highest place wins, then the leftmost. A window
    // larger than the canvas less its margins never enters the loops, and `at` stays as it was.
    for (float y = lo.y; y + size.y <= hi.y; y += kPlaceStepPx) {
        for (float x = lo.x; x + size.x <= hi.x; x += kPlaceStepPx) {
            const ImRect r(ImVec2(x, y), ImVec2(x, y) + size);
            if (std::any_of(taken.begin(), taken.end(), [&](const ImRect& t) { return t.Overlaps(r); })) continue;
            if (marked(r)) continue;
            at = r.Min;
            return true;
        }
    }
    return false;
}

ImRect largestClearPlace(ImVec2 size, const View& view, const lf::Scene& scene, const lf::TraceResult& trace,
                         const ImVector<ImRect>& taken) {
    Marks m = benchMarks(view, scene, trace);
    // Taken rectangles become marks like the bench's own contents, so the search below has a
    // single kind of obstacle.
    for (const ImRect& t : taken) {
        int x0, y0, x1, y1;
        m.span(t, x0, y0, x1, y1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) m.at(x, y) = 1;
    }
    // Free cells stacked above each cell of a row; for each row, the free
    // rectangles resting on it, by the stack of rising heights.
    const float wantW = size.x / kCellPx, wantH = size.y / kCellPx;
    std::vector<int> height(size_t(m.nx) + 1, 0);
    float bestScore = 0;
    ImRect best(m.canvas.Min, m.canvas.Min);
    for (int y = 0; y < m.ny; ++y) {
        for (int x = 0; x < m.nx; ++x) height[size_t(x)] = m.at(x, y) ? 0 : height[size_t(x)] + 1;
        std::vector<int> rising;
        for (int x = 0; x <= m.nx; ++x) {
            const int h = x < m.nx ? height[size_t(x)] : 0;
            // A column at least as high as the new one cannot reach past x, so its rectangle is
            // closed here. For heights 2, 3, 1 the third column closes height 3 with width 1, then
            // height 2 with width 2. The height of 0 after the last column closes the rest.
            while (!rising.empty() && height[size_t(rising.back())] >= h) {
                const int top = height[size_t(rising.back())];
                rising.pop_back();
                const int left = rising.empty() ? 0 : rising.back() + 1;
                const int w = x - left;
                // What of the wanted window fits counts, not the free area.
                const float score = std::min(float(w), wantW) * std::min(float(top), wantH);
                if (score > bestScore) {
                    bestScore = score;
                    // Row y is the rectangle's bottom row: with y = 4 and a height of 3 it starts
                    // at row 2.
                    const ImVec2 min = m.canvas.Min + ImVec2(float(left), float(y + 1 - top)) * kCellPx;
                    best = ImRect(min, min + ImVec2(float(w), float(top)) * kCellPx);
                }
            }
            rising.push_back(x);
        }
    }
    // Cells at the edges may stand out of the canvas; the window keeps inside it.
    best.ClipWithFull(m.canvas);
    return best;
}
