#pragma once
#include <vector>

#include "core/base/vec2.h"
#include "core/model/scene.h"
#include "core/trace/ray.h"

namespace lf {

// An element's optics in its own frame, frozen for one trace.
struct Surface {
    const Element* element = nullptr;
    ElemType type = ElemType::Source;  // type and id copied so that the hit search stays in this record
    int32_t id = 0;
    Vec2 origin, u, v;
    double h = 0;
    double c1 = 0, k = 0;           // mirror, or lens front curvature
    double z1 = 0, c2 = 0, z2 = 0;  // lens vertices and rear curvature
    double e1 = 0, e2 = 0;          // lens surfaces at the rim
    // Axial extent of each lens surface, widened by a margin that covers the
    // rounding of a computed root, so that the search can pass a surface by.
    double lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;
    // Radius about the origin that holds every point where the element can
    // be met, so that the hit search can pass it by; 0 when unbounded.
    double bound = 0;
    // A dichroic's reflecting bands, merged and sorted for a binary search.
    std::vector<Band> bands;
};

Surface makeSurface(const Element& e);

// What a ray met.
enum HitKind : int { kFlatFace = 1, kMirrorFace = 2, kLensFront = 3, kLensRear = 4, kLensRim = 5, kIdealPlane = 6 };

struct Hit {
    double t = 0;
    int kind = 0;
    int surface = -1;  // index into the trace's surface list
    Vec2 local;        // hit point in the element frame
    Vec2 normal{-1, 0};
    Vec2 d;                               // incoming direction in the element frame
    double entry = 0, exit = 0, efl = 0;  // ideal lens planes and focal length
};

// Rays meet nothing nearer than this, so that a ray leaving an element does
// not meet it again where it starts.
constexpr double kMinHitDistance = 1e-7;

// Intersection of p + t d (t > kMinHitDistance) with the conic c(1+k)x^2 - 2x + cy^2 = 0
// whose vertex sits at u = z0, restricted to hMin <= |y| <= hMax.
bool conicHit(double c, double k, double z0, double hMin, double hMax, Vec2 p, Vec2 d, double& t, Vec2& hit,
              Vec2& normal);

// The point and normal of that conic at the distance t along p + t d.
void conicPoint(double c, double k, double z0, Vec2 p, Vec2 d, double t, Vec2& hit, Vec2& normal);

// Where a ray from pos along dir first meets one element.
bool meetSurface(const Surface& s, Vec2 pos, Vec2 dir, double wavelength, Hit& hit);

// Tries element i against the best hit so far (`best`, valid once `any`): the
// nearer hit wins, and on equal distance the earlier element.
void keepNearestHit(const std::vector<Surface>& surfaces, size_t i, const Ray& ray, Hit& candidate, Hit& best,
                    bool& any);

// The nearest element the ray meets; on equal distance the earlier element wins.
bool nearestHit(const std::vector<Surface>& surfaces, const Ray& ray, Hit& hit);

// What the element met does to the ray: children, detector hits, extra segments.
void interact(const Surface& s, const Hit& hit, Interaction& io);

}  // namespace lf
