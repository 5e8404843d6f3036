#pragma once
#include <cstdint>
#include <vector>

#include "core/trace/ray.h"
#include "core/trace/surfaces.h"

namespace lf {

// A uniform grid over the elements' bounding circles, so that a bench of
// thousands of elements is searched cell by cell along the ray instead of
// element by element. Small benches keep the plain search. Either way the
// answer is the one `nearestHit` gives: the nearest hit, and on equal
// distance the earlier element.
class SurfaceGrid {
public:
    // Benches with fewer bounded elements than this are searched plainly.
    static constexpr size_t kMinElements = 64;

    void build(const std::vector<Surface>& surfaces);
    bool nearest(const std::vector<Surface>& surfaces, const Ray& ray, Hit& hit) const;
    bool active() const { return nx_ > 0; }

private:
    double x0_ = 0, y0_ = 0, cell_ = 1;
    int nx_ = 0, ny_ = 0;
    std::vector<uint32_t> cellStart_;   // cell c holds items_[cellStart_[c] .. cellStart_[c + 1])
    std::vector<uint32_t> items_;       // surface indices, ascending within a cell
    std::vector<uint32_t> everywhere_;  // unbounded elements and those spanning many cells
};

}  // namespace lf
