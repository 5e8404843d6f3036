#include "core/trace/hit_packet.h"

#include <cmath>
#include <cstdint>

#include "core/model/scene.h"

namespace lf {

namespace {

// The packet's lanes in the compiler's vector types: one double, or one mask
// (all bits set for true), per ray. Every lane works out the same operations,
// in the same order, as the scalar search does for its ray, so that the
// answers agree bit for bit; where the scalar search branches, the packet
// works out both sides and picks per lane.
typedef double V __attribute__((vector_size(sizeof(double) * kPacketRays)));
typedef int64_t M __attribute__((vector_size(sizeof(int64_t) * kPacketRays)));

constexpr size_t W = kPacketRays;

inline V vabs(V x) { return (V)((M)x & INT64_MAX); }

inline bool anyLane(M m) {
    int64_t any = 0;
    for (size_t k = 0; k < W; ++k) any |= m[k];
    return any != 0;
}

// Rays in one element's frame.
struct Frame {
    V px, py, dx, dy;
};

// conicRoot for the packet: whether each ray meets the conic, and where.
__attribute__((always_inline)) inline M conicRoots(double c, double k, double z0, double hMin, double hMax,
                                                   const Frame& f, V& t) {
    const double K = 1 + k;
    const V x0 = f.px - z0;
    if (c == 0) {
        const V B = -2 * f.dx, C = -2 * x0;
        const V tc = -C / B;
        const V y = vabs(f.py + tc * f.dy);
        t = tc;
        return ~(vabs(B) < 1e-14) & (tc > kMinHitDistance) & (hMin <= y) & (y <= hMax);
    }
    const V A = c * (K * (f.dx * f.dx) + f.dy * f.dy);
    const V B = 2 * (c * f.py * f.dy - f.dx + K * c * x0 * f.dx);
    const V C = c * (f.py * f.py) - 2 * x0 + K * c * (x0 * x0);
    const auto valid = [&](V tc) {
        const V y = vabs(f.py + tc * f.dy);
        return (tc > kMinHitDistance) & (hMin <= y) & (y <= hMax) & (1 - K * c * (x0 + tc * f.dx) >= -1e-9);
    };
    // Both roots of the quadratic.
    const V disc = B * B - 4 * A * C;
    V root;
    for (size_t i = 0; i < W; ++i) root[i] = std::sqrt(disc[i] < 0 ? 0 : disc[i]);
    const V q = -0.5 * (B + (B >= 0 ? V{} + 1 : V{} - 1) * root);
    const V ta = q / A;
    const V tb = q == 0 ? ta : C / q;
    const V tNear = ta < tb ? ta : tb;
    const V tFar = ta < tb ? tb : ta;
    const M nearOk = valid(tNear), farOk = valid(tFar);
    const M quad = ~(disc < 0) & (nearOk | farOk);
    t = nearOk ? tNear : tFar;
    const M flat = vabs(A) < 1e-14;
    if (!anyLane(flat)) return quad;
    // A straight line's single root, for the lanes that see no quadratic.
    const V tLine = -C / B;
    const M line = ~(vabs(B) < 1e-14) & valid(tLine);
    t = flat ? tLine : t;
    return flat ? line : quad;
}

// mayMeetSlab for the packet.
__attribute__((always_inline)) inline M mayMeetSlabs(double lo, double hi, const Frame& f, M any, V tBest) {
    const V slack = 1e-12 * vabs(f.px);
    const V l = lo - slack, h = hi + slack;
    const M ahead = ~(f.px > h) & ~(any & (l - f.px > tBest * f.dx));
    const M back = ~(f.px < l) & ~(any & (f.px - h > tBest * -f.dx));
    const M across = ~((f.px < l) | (f.px > h));
    return f.dx > 0 ? ahead : (f.dx < 0 ? back : across);
}

// meetRealLens for the packet, up to the point and normal, which only the
// packet's winners need: the nearest distance, its kind, and the rim's side.
__attribute__((always_inline)) inline M meetRealLenses(const Surface& s, const Frame& f, V& t, M& kind, V& rimY) {
    V t1, t2;
    M any = mayMeetSlabs(s.lo1, s.hi1, f, M{}, V{}) & conicRoots(s.c1, 0, s.z1, 0, s.h, f, t1);
    t = t1;
    kind = any & int64_t(kLensFront);
    const M rear = mayMeetSlabs(s.lo2, s.hi2, f, any, t) & conicRoots(s.c2, 0, s.z2, 0, s.h, f, t2) & (~any | (t2 < t));
    t = rear ? t2 : t;
    kind = rear ? M{} + int64_t(kLensRear) : kind;
    any |= rear;
    const M slanted = vabs(f.dy) > 1e-12;
    for (double y : {-s.h, s.h}) {
        const V tr = (y - f.py) / f.dy;
        const V u = f.px + tr * f.dx;
        const M rim = slanted & (tr > kMinHitDistance) & (s.e1 <= u) & (u <= s.e2) & (~any | (tr < t));
        t = rim ? tr : t;
        kind = rim ? M{} + int64_t(kLensRim) : kind;
        rimY = rim ? V{} + y : rimY;
        any |= rim;
    }
    return any;
}

// Fills a winner's hit as the scalar search would, from its distance and kind.
void fillHit(const Surface& s, Vec2 p, Vec2 d, double t, int kind, double rimY, Hit& hit) {
    hit.t = t;
    hit.kind = kind;
    hit.d = d;
    switch (kind) {
        case kLensFront: conicPoint(s.c1, 0, s.z1, p, d, t, hit.local, hit.normal); break;
        case kLensRear: conicPoint(s.c2, 0, s.z2, p, d, t, hit.local, hit.normal); break;
        case kLensRim:
            hit.local = {p.x + t * d.x, rimY};
            hit.normal = {-1, 0};
            break;
        case kMirrorFace: conicPoint(s.c1, s.k, 0, p, d, t, hit.local, hit.normal); break;
        case kFlatFace: conicPoint(0, 0, 0, p, d, t, hit.local, hit.normal); break;
    }
}

}  // namespace

void nearestHits(const std::vector<Surface>& surfaces, const Ray* const* rays, size_t n, Hit* hits, bool* met) {
    V posX, posY, dirX, dirY, bestT{};
    M lastElement, live, any{};
    // Idle lanes repeat the first ray, so that they work on sane numbers.
    for (size_t k = 0; k < W; ++k) {
        const Ray& ray = *rays[k < n ? k : 0];
        posX[k] = ray.pos.x;
        posY[k] = ray.pos.y;
        dirX[k] = ray.dir.x;
        dirY[k] = ray.dir.y;
        lastElement[k] = ray.lastElement;
        live[k] = k < n ? -1 : 0;
    }
    for (size_t i = 0; i < surfaces.size(); ++i) {
        const Surface& s = surfaces[i];
        if (s.type == ElemType::Source) continue;  // sources are never met
        M tried = live & (lastElement != s.id);
        if (s.bound > 0) {
            const V relX = s.origin.x - posX, relY = s.origin.y - posY;
            const V along = relX * dirX + relY * dirY;
            const V across = dirX * relY - dirY * relX;
            tried &= ~((vabs(across) > s.bound) | (along < -s.bound)) & ~(any & (along - s.bound > bestT));
        }
        if (!anyLane(tried)) continue;
        const V relX = posX - s.origin.x, relY = posY - s.origin.y;
        const Frame f{relX * s.u.x + relY * s.u.y, relX * s.v.x + relY * s.v.y, dirX * s.u.x + dirY * s.u.y,
                      dirX * s.v.x + dirY * s.v.y};
        V t{}, rimY{};
        M found{}, kind{};
        switch (s.type) {
            case ElemType::Mirror:
                found = conicRoots(s.c1, s.k, 0, 0, s.h, f, t);
                kind = M{} + int64_t(kMirrorFace);
                break;
            case ElemType::Lens:
                if (s.element->lModel == LensModel::Ideal) {
                    // Met on planes that depend on each ray's wavelength: one ray at a time.
                    for (size_t k = 0; k < n; ++k) {
                        Hit candidate;
                        if (!tried[k] || !meetSurface(s, rays[k]->pos, rays[k]->dir, rays[k]->wavelength, candidate))
                            continue;
                        if (any[k] && !(candidate.t < bestT[k])) continue;
                        hits[k] = candidate;
                        hits[k].surface = int(i);
                        bestT[k] = candidate.t;
                        any[k] = -1;
                    }
                    continue;
                }
                found = meetRealLenses(s, f, t, kind, rimY);
                break;
            case ElemType::Aperture:
                found = conicRoots(0, 0, 0, s.element->opening / 2, s.h, f, t);
                kind = M{} + int64_t(kFlatFace);
                break;
            case ElemType::Grating:
            case ElemType::BeamSplitter:
            case ElemType::Dichroic:
            case ElemType::Detector:
            case ElemType::BeamBlock:
            case ElemType::Polarizer:
            case ElemType::WavePlate:
                found = conicRoots(0, 0, 0, 0, s.h, f, t);
                kind = M{} + int64_t(kFlatFace);
                break;
            case ElemType::Source: break;
        }
        const M wins = tried & found & (~any | (t < bestT));
        if (!anyLane(wins)) continue;
        for (size_t k = 0; k < n; ++k) {
            if (!wins[k]) continue;
            fillHit(s, {f.px[k], f.py[k]}, {f.dx[k], f.dy[k]}, t[k], int(kind[k]), rimY[k], hits[k]);
            hits[k].surface = int(i);
        }
        bestT = wins ? t : bestT;
        any |= wins;
    }
    for (size_t k = 0; k < n; ++k) met[k] = any[k] != 0;
}

}  // namespace lf
