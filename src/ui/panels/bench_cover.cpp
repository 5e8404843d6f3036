#include "ui/panels/bench_cover.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/draw/element_draw.h"

namespace {

// Candidate places are tried on a grid this fine (pixels).
constexpr float kPlaceStepPx = 24;
constexpr float kMarginPx = 8;
constexpr float kCellPx = 8;

// Whether segment ab meets the rectangle, and the part of it inside
// (Liang-Barsky clipping).
bool segmentMeets(ImVec2 a, ImVec2 b, const ImRect& r, float& t0, float& t1) {
    t0 = 0;
    t1 = 1;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {a.x - r.Min.x, r.Max.x - a.x, a.y - r.Min.y, r.Max.y - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const float t = q[i] / p[i];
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
        ImRect box(c[0], c[0]);
        for (const ImVec2& k : c) box.Add(k);
        if (box.Overlaps(r)) return true;
    }
    float t0, t1;
    for (const lf::Segment& s : trace.segments)
        if (s.power > 0 && segmentMeets(view.toScreen(s.a), view.toScreen(s.b), r, t0, t1)) return true;
    return false;
}

bool clearPlace(ImVec2 size, const View& view, const lf::Scene& scene, const lf::TraceResult& trace,
                const ImVector<ImRect>& taken, ImVec2& at) {
    // What the bench shows, marked on a grid of small cells over the canvas,
    // with sums so that any rectangle of cells is counted at once.
    const ImRect canvas(view.pos, view.pos + view.size);
    const int nx = std::max(1, int(view.size.x / kCellPx) + 1), ny = std::max(1, int(view.size.y / kCellPx) + 1);
    std::vector<int> marks(size_t(nx) * size_t(ny), 0);
    auto mark = [&](ImVec2 p) {
        if (!canvas.Contains(p)) return;
        marks[size_t(int((p.y - canvas.Min.y) / kCellPx)) * size_t(nx) + size_t(int((p.x - canvas.Min.x) / kCellPx))] =
            1;
    };
    for (const lf::Element& e : scene.elements) {
        ImVec2 c[4];
        obbCorners(view, e, 0, c);
        ImRect box(c[0], c[0]);
        for (const ImVec2& k : c) box.Add(k);
        box.ClipWithFull(canvas);
        for (float y = box.Min.y; y <= box.Max.y + kCellPx; y += kCellPx)
            for (float x = box.Min.x; x <= box.Max.x + kCellPx; x += kCellPx)
                mark(ImVec2(std::min(x, box.Max.x), std::min(y, box.Max.y)));
    }
    for (const lf::Segment& seg : trace.segments) {
        if (seg.power <= 0) continue;
        const ImVec2 a = view.toScreen(seg.a), b = view.toScreen(seg.b);
        float t0, t1;
        if (!segmentMeets(a, b, canvas, t0, t1)) continue;
        // Walk the part inside the canvas in half-cell steps.
        const ImVec2 p = a + (b - a) * t0, q = a + (b - a) * t1;
        const float len = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y));
        const int steps = int(len / (0.5f * kCellPx)) + 1;
        for (int i = 0; i <= steps; ++i) mark(p + (q - p) * (float(i) / float(steps)));
    }
    std::vector<int> sums(size_t(nx + 1) * size_t(ny + 1), 0);
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x)
            sums[size_t(y + 1) * size_t(nx + 1) + size_t(x + 1)] =
                marks[size_t(y) * size_t(nx) + size_t(x)] + sums[size_t(y) * size_t(nx + 1) + size_t(x + 1)] +
                sums[size_t(y + 1) * size_t(nx + 1) + size_t(x)] - sums[size_t(y) * size_t(nx + 1) + size_t(x)];
    auto marked = [&](const ImRect& r) {
        const int x0 = std::clamp(int((r.Min.x - canvas.Min.x) / kCellPx), 0, nx);
        const int y0 = std::clamp(int((r.Min.y - canvas.Min.y) / kCellPx), 0, ny);
        const int x1 = std::clamp(int((r.Max.x - canvas.Min.x) / kCellPx) + 1, 0, nx);
        const int y1 = std::clamp(int((r.Max.y - canvas.Min.y) / kCellPx) + 1, 0, ny);
        const auto sum = [&](int x, int y) { return sums[size_t(y) * size_t(nx + 1) + size_t(x)]; };
        return sum(x1, y1) - sum(x0, y1) - sum(x1, y0) + sum(x0, y0) > 0;
    };

    const ImVec2 lo = canvas.Min + ImVec2(kMarginPx, kMarginPx);
    const ImVec2 hi = canvas.Max - ImVec2(kMarginPx, kMarginPx);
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
