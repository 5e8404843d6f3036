/*
 * Sorts the elements' bounding circles into square cells, then follows a ray from cell to cell,
 * testing what each one lists until no later cell can hold a nearer hit. Elements kept out of the
 * cells are tested before the walk, so their hits can already cut it short. The cells store
 * indices into the surface vector, so nearest must be given the vector that build saw, and a
 * changed vector needs a new build.
 */
#include "core/trace/surface_grid.h"

#include <algorithm>
#include <cmath>

namespace lf {

namespace {

// An element covering more cells than this is tested for every ray instead,
// so that a few huge elements cannot blow up the grid.
constexpr int kMaxCellsPerElement = 16;
constexpr int kMaxCellsPerSide = 2048;

}  // namespace

void SurfaceGrid::build(const std::vector<Surface>& surfaces) {
    // With nx_ at 0 the grid is inactive, so the early return below leaves nearest on the plain
    // search.
    nx_ = ny_ = 0;
    cellStart_.clear();
    items_.clear();
    everywhere_.clear();
    size_t bounded = 0;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Surface& s : surfaces) {
        if (s.bound <= 0 || s.type == ElemType::Source) continue;
        ++bounded;
        x0 = std::min(x0, s.origin.x - s.bound);
        y0 = std::min(y0, s.origin.y - s.bound);
        x1 = std::max(x1, s.origin.x + s.bound);
        y1 = std::max(y1, s.origin.y + s.bound);
    }
    if (bounded < kMinElements || !(std::isfinite(x1 - x0) && std::isfinite(y1 - y0))) return;

    // About one element per cell.
    const double w = std::max(x1 - x0, 1e-3), h = std::max(y1 - y0, 1e-3);
    // For example, 100 elements over 1000 by 400 give a cell of about 63.2, hence 16 by 7 cells.
    cell_ = std::sqrt(w * h / double(bounded));
    // Caps long thin layouts: 100 elements over 1000 by 0.001 would get cells of 0.1, 10000 in a
    // row; the cap widens them to about 0.488, giving 2048.
    cell_ = std::max({cell_, w / kMaxCellsPerSide, h / kMaxCellsPerSide});
    nx_ = std::max(1, int(std::ceil(w / cell_)));
    ny_ = std::max(1, int(std::ceil(h / cell_)));
    x0_ = x0;
    y0_ = y0;

    // A little slack around each circle, so that rounding in the walk along
    // the ray cannot step past a cell an element reaches into.
    const double slack = 1e-6 * cell_;
    struct Span {
        int ix0, ix1, iy0, iy1;
    };
    auto span = [&](const Surface& s) {
        auto at = [&](double v, double origin, int n) {
            // The slack pushes the outermost circles just past the grid, to index -1 for instance;
            // the clamp brings them back to the border cell.
            return std::clamp(int(std::floor((v - origin) / cell_)), 0, n - 1);
        };
        const double r = s.bound + slack;
        return Span{at(s.origin.x - r, x0_, nx_), at(s.origin.x + r, x0_, nx_), at(s.origin.y - r, y0_, ny_),
                    at(s.origin.y + r, y0_, ny_)};
    };
    // Counts go one place late, so that the running sum turns them into starts: cells holding 2, 0
    // and 3 items give 0, 2, 0, 3 and then 0, 2, 2, 5.
    cellStart_.assign(size_t(nx_) * size_t(ny_) + 1, 0);
    std::vector<bool> gridded(surfaces.size(), false);
    for (size_t i = 0; i < surfaces.size(); ++i) {
        const Surface& s = surfaces[i];
        if (s.type == ElemType::Source) continue;
        if (s.bound <= 0) {
            everywhere_.push_back(uint32_t(i));
            continue;
        }
        const Span sp = span(s);
        if ((sp.ix1 - sp.ix0 + 1) * (sp.iy1 - sp.iy0 + 1) > kMaxCellsPerElement) {
            everywhere_.push_back(uint32_t(i));
            continue;
        }
        gridded[i] = true;
        for (int iy = sp.iy0; iy <= sp.iy1; ++iy)
            for (int ix = sp.ix0; ix <= sp.ix1; ++ix) ++cellStart_[size_t(iy) * size_t(nx_) + size_t(ix) + 1];
    }
    for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
    items_.resize(cellStart_.back());
    // A write position per cell, copied so that cellStart_ stays intact. Filling in surface order
    // keeps each cell's indices ascending.
    std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < surfaces.size(); ++i) {
        if (!gridded[i]) continue;
        const Span sp = span(surfaces[i]);
        for (int iy = sp.iy0; iy <= sp.iy1; ++iy)
            for (int ix = sp.ix0; ix <= sp.ix1; ++ix)
                items_[fill[size_t(iy) * size_t(nx_) + size_t(ix)]++] = uint32_t(i);
    }
}

bool SurfaceGrid::nearest(const std::vector<Surface>& surfaces, const Ray& ray, Hit& hit) const {
    if (!active()) return nearestHit(surfaces, ray, hit);
    const Vec2 p = ray.pos, d = ray.dir;
    // A NaN or infinite coordinate cannot be turned into a cell index.
    if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(d.x) && std::isfinite(d.y))) {
        return nearestHit(surfaces, ray, hit);
    }
    bool any = false;
    Hit candidate;
    for (uint32_t i : everywhere_) keepNearestHit(surfaces, i, ray, candidate, hit, any);

    // Where the ray runs inside the grid.
    const double x1 = x0_ + nx_ * cell_, y1 = y0_ + ny_ * cell_;
    double tIn = 0, tOut = INFINITY;
    // Narrows tIn..tOut to the stretch between two parallel borders. A ray running parallel
    // outside them gets tOut = -1, which fails the test below because tIn starts at 0.
    auto slab = [&](double pos, double dir, double lo, double hi) {
        if (dir == 0) {
            if (pos < lo || pos > hi) tOut = -1;
            return;
        }
        double a = (lo - pos) / dir, b = (hi - pos) / dir;
        if (a > b) std::swap(a, b);
        tIn = std::max(tIn, a);
        tOut = std::min(tOut, b);
    };
    slab(p.x, d.x, x0_, x1);
    slab(p.y, d.y, y0_, y1);
    if (!(tIn <= tOut)) return any;

    auto cellOf = [&](double v, double origin, int n) {
        return std::clamp(int(std::floor((v - origin) / cell_)), 0, n - 1);
    };
    int ix = cellOf(p.x + tIn * d.x, x0_, nx_), iy = cellOf(p.y + tIn * d.y, y0_, ny_);
    const int stepX = d.x > 0 ? 1 : -1, stepY = d.y > 0 ? 1 : -1;
    // Distances along the ray to the next cell border on each axis. With x0_ = 0, cell_ = 10, p.x
    // = 12 and d.x = 0.5, the border at 20 is 16 away and later ones follow every 20; with d.x =
    // -0.5 the border at 10 is 4 away.
    double nextX = d.x != 0 ? (x0_ + (ix + (stepX > 0)) * cell_ - p.x) / d.x : INFINITY;
    double nextY = d.y != 0 ? (y0_ + (iy + (stepY > 0)) * cell_ - p.y) / d.y : INFINITY;
    const double deltaX = d.x != 0 ? cell_ / std::fabs(d.x) : INFINITY;
    const double deltaY = d.y != 0 ? cell_ / std::fabs(d.y) : INFINITY;
    while (true) {
        const size_t c = size_t(iy) * size_t(nx_) + size_t(ix);
        for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k)
            keepNearestHit(surfaces, items_[k], ray, candidate, hit, any);
        // The hit must lie strictly before the exit to end the walk: at equal distance the next
        // cell may hold an earlier element, which wins the tie. A hit beyond the exit comes from
        // an element reaching into further cells, and something nearer may still turn up on the
        // way.
        const double exit = std::min(nextX, nextY);
        // Every element not yet tested lies in cells the ray enters later.
        if ((any && hit.t < exit) || exit > tOut) break;
        // Through an exact corner the walk steps in y first, then in x at the same distance.
        if (nextX < nextY) {
            ix += stepX;
            nextX += deltaX;
        } else {
            iy += stepY;
            nextY += deltaY;
        }
        if (ix < 0 || ix >= nx_ || iy < 0 || iy >= ny_) break;
    }
    return any;
}

}  // namespace lf
