#include "core/trace/surfaces.h"

#include <algorithm>
#include <cmath>

#include "core/base/optics_laws.h"
#include "core/base/units.h"
#include "core/model/catalog.h"
#include "core/model/geometry.h"

namespace lf {

namespace {

Jones diag(cplx a, cplx b) {
    Jones J;
    J.m[0] = a;
    J.m[3] = b;
    return J;
}

const Jones kIdentity;
const Jones kMirrorJones = diag(1, -1);

// Within one element a candidate replaces the best so far only when strictly nearer.
void keepNearer(bool found, double t, int kind, Vec2 local, Vec2 normal, Hit& best, bool& any) {
    if (found && (!any || t < best.t)) {
        best.t = t;
        best.kind = kind;
        best.local = local;
        best.normal = normal;
        any = true;
    }
}

// The two halves of conicHit: the distance alone, then the point and normal at t.
inline bool conicRoot(double c, double k, double z0, double hMin, double hMax, Vec2 p, Vec2 d, double& t) {
    const double K = 1 + k;
    const double x0 = p.x - z0;

    // A plane: the general case below with c = 0, written out because
    // most elements are flat and the hit search runs for every ray.
    if (c == 0) {
        const double B = -2 * d.x, C = -2 * x0;
        if (std::fabs(B) < 1e-14) return false;
        const double tc = -C / B;
        const double y = p.y + tc * d.y;
        if (!(tc > kMinHitDistance && hMin <= std::fabs(y) && std::fabs(y) <= hMax)) return false;
        t = tc;
        return true;
    }
    const double A = c * (K * (d.x * d.x) + d.y * d.y);
    const double B = 2 * (c * p.y * d.y - d.x + K * c * x0 * d.x);
    const double C = c * (p.y * p.y) - 2 * x0 + K * c * (x0 * x0);

    // Valid roots lie ahead, within the aperture band, on the branch through the vertex.
    auto valid = [&](double tc) {
        if (!(tc > kMinHitDistance)) return false;
        const double y = std::fabs(p.y + tc * d.y);
        if (!(hMin <= y && y <= hMax)) return false;
        return 1 - K * c * (x0 + tc * d.x) >= -1e-9;
    };

    if (std::fabs(A) < 1e-14) {
        if (std::fabs(B) < 1e-14) return false;
        const double tc = -C / B;
        if (!valid(tc)) return false;
        t = tc;
        return true;
    }
    const double disc = B * B - 4 * A * C;
    if (disc < 0) return false;
    const double q = -0.5 * (B + (B >= 0 ? 1 : -1) * std::sqrt(disc));
    const double ta = q / A;
    const double tb = q == 0 ? ta : C / q;
    const double tNear = ta < tb ? ta : tb;
    const double tFar = ta < tb ? tb : ta;
    if (valid(tNear)) {
        t = tNear;
    } else if (valid(tFar)) {
        t = tFar;
    } else {
        return false;
    }
    return true;
}

// Whether a ray can meet a surface lying within lo <= x <= hi before the
// best hit so far (when `any`): a surface behind the ray, or one the ray
// enters only past that hit, is passed by without solving for it. The
// margin grows with the ray's distance, which the frame change rounds.
inline bool mayMeetSlab(double lo, double hi, Vec2 p, Vec2 d, bool any, double tBest) {
    const double slack = 1e-12 * std::fabs(p.x);
    lo -= slack;
    hi += slack;
    if (d.x > 0) return !(p.x > hi) && !(any && lo - p.x > tBest * d.x);
    if (d.x < 0) return !(p.x < lo) && !(any && p.x - hi > tBest * -d.x);
    return !(p.x < lo || p.x > hi);
}

// The point and normal are worked out for the nearest surface only; the rear
// surface is not solved for when the front one is met before the ray could
// reach it, nor either one that lies behind the ray.
bool meetRealLens(const Surface& s, Vec2 p, Vec2 d, Hit& hit) {
    bool any = false;
    double t = 0;
    if (mayMeetSlab(s.lo1, s.hi1, p, d, false, 0) && conicRoot(s.c1, 0, s.z1, 0, s.h, p, d, t)) {
        hit.t = t;
        hit.kind = kLensFront;
        any = true;
    }
    if (mayMeetSlab(s.lo2, s.hi2, p, d, any, hit.t) && conicRoot(s.c2, 0, s.z2, 0, s.h, p, d, t) &&
        (!any || t < hit.t)) {
        hit.t = t;
        hit.kind = kLensRear;
        any = true;
    }
    // The rim joins the two surfaces between e1 and e2.
    if (std::fabs(d.y) > 1e-12) {
        for (double y : {-s.h, s.h}) {
            const double tr = (y - p.y) / d.y;
            const double u = p.x + tr * d.x;
            keepNearer(tr > kMinHitDistance && s.e1 <= u && u <= s.e2, tr, kLensRim, Vec2{u, y}, Vec2{-1, 0}, hit, any);
        }
    }
    if (!any) return false;
    if (hit.kind == kLensFront) conicPoint(s.c1, 0, s.z1, p, d, hit.t, hit.local, hit.normal);
    if (hit.kind == kLensRear) conicPoint(s.c2, 0, s.z2, p, d, hit.t, hit.local, hit.normal);
    return true;
}

bool meetIdealLens(const Surface& s, Vec2 p, Vec2 d, double wavelength, Hit& hit) {
    if (std::fabs(d.x) < 1e-12) return false;
    const LensInfo li = lensInfo(*s.element, wavelength);
    const double entry = d.x > 0 ? li.frontNodal : li.rearNodal;
    const double t = (entry - p.x) / d.x;
    const double y = p.y + t * d.y;
    if (!(t > kMinHitDistance && std::fabs(y) <= s.h)) return false;
    hit.t = t;
    hit.kind = kIdealPlane;
    hit.local = {entry, y};
    hit.entry = entry;
    hit.exit = d.x > 0 ? li.rearNodal : li.frontNodal;
    hit.efl = li.efl;
    return true;
}

bool meetFlat(double hMin, double hMax, Vec2 p, Vec2 d, Hit& hit) {
    if (!conicHit(0, 0, 0, hMin, hMax, p, d, hit.t, hit.local, hit.normal)) return false;
    hit.kind = kFlatFace;
    return true;
}

void interactMirror(const Element& e, const Hit& hit, Interaction& io) {
    if (dot(hit.d, hit.normal) <= 0) return;  // the back of the substrate
    io.spawn(io.hitPoint(), reflect(hit.d, hit.normal), io.parent().power * e.reflectivity, 0, kMirrorJones);
}

// The branch of the light a coated glass face reflects: apart from total
// internal reflection's, so that the two paths keep keys of their own.
constexpr int32_t kGhostBranch = 2;

// A glass face that is not an ideal AR coating, met at cosThetaI from index
// n1 toward n2: the light it reflects leaves along ghostDir as a ghost, and
// the rest goes on along passDir. Lossless: R + T = 1 for each polarization.
// The light has already met the element's own diagonal matrix (passP, passS),
// which both children keep. The ghost is spawned first, so that the light
// going on is followed first.
void ghostAndPass(Coating coat, double coatR, double n1, double n2, double cosThetaI, Vec2 ghostDir, Vec2 passDir,
                  cplx passP, cplx passS, double power, double newIndex, Interaction& io) {
    if (coat == Coating::Uncoated) {
        const FresnelR f = fresnel(n1, n2, cosThetaI);
        io.spawn(io.hitPoint(), ghostDir, power, kGhostBranch, diag(f.rp * passP, f.rs * passS), 0, 0, -1, true);
        io.spawn(io.hitPoint(), passDir, power, 0,
                 diag(std::sqrt(1 - f.Rp()) * passP, std::sqrt(1 - f.Rs()) * passS), 0, newIndex);
        return;
    }
    io.spawn(io.hitPoint(), ghostDir, power * coatR, kGhostBranch, diag(passP, -passS), 0, 0, -1, true);
    io.spawn(io.hitPoint(), passDir, power * (1 - coatR), 0, diag(passP, passS), 0, newIndex);
}

void interactRealLens(const Element& e, const Hit& hit, Interaction& io) {
    const Ray& ray = io.parent();
    const double ng = lensIndex(e, ray.wavelength);
    // N points out of the glass on both surfaces, and the outside is always air.
    Vec2 N = hit.kind == kLensRear ? -hit.normal : hit.normal;
    const bool entering = dot(hit.d, N) < 0;
    const double n1 = entering ? 1 : ng, n2 = entering ? ng : 1;
    if (!entering) N = -N;
    Vec2 dir;
    if (!refract(hit.d, N, n1, n2, dir)) {
        // Total internal reflection
        io.spawn(io.hitPoint(), reflect(hit.d, N), ray.power, 1, kMirrorJones);
        return;
    }
    const Coating coat = hit.kind == kLensRear ? e.backCoat : e.frontCoat;
    if (coat == Coating::IdealAR) {
        io.spawn(io.hitPoint(), dir, ray.power * e.surfT, 0, kIdentity, 0, n2);
        return;
    }
    const double coatR = hit.kind == kLensRear ? e.backCoatR : e.frontCoatR;
    ghostAndPass(coat, coatR, n1, n2, -dot(hit.d, N), reflect(hit.d, N), dir, 1, 1, ray.power, n2, io);
}

void interactIdealLens(const Surface& s, const Hit& hit, Interaction& io) {
    const Element& e = *s.element;
    const double y = hit.local.y;
    const double sigma = hit.d.x > 0 ? 1 : -1;
    double path = std::fabs(hit.exit - hit.entry);
    double slope = hit.d.y / std::fabs(hit.d.x);
    if (std::isfinite(hit.efl)) {
        slope -= y / hit.efl;
        path -= y * y / (2 * hit.efl);
    }
    const Vec2 X = s.origin + hit.exit * s.u + y * s.v;
    const double power = io.parent().power * e.surfT * e.surfT;
    io.drawSegment(io.hitPoint(), X, power);
    io.spawn(X, Vec2{sigma, slope}, power, 0, kIdentity, path, 0, e.id);
}

void interactGrating(const Element& e, const Hit& hit, Interaction& io) {
    const Ray& ray = io.parent();
    if (e.gratingReflective && hit.d.x > 0) return;  // met from behind
    const double y = hit.local.y;
    for (int m = -e.maxOrder; m <= e.maxOrder; ++m) {
        const double eps = e.eff[std::abs(m)];
        if (eps <= 0) continue;
        Vec2 dir;
        if (!gratingOrder(hit.d, m, e.linesPerMm, ray.wavelength, e.gratingReflective, dir)) continue;
        io.spawn(io.hitPoint(), dir, ray.power * eps, m, e.gratingReflective ? kMirrorJones : kIdentity,
                 gratingSineStep(m, ray.wavelength, e.linesPerMm) * y);
    }
}

void interactSplitter(const Element& e, const Hit& hit, Interaction& io) {
    const double P = io.parent().power;
    const double s = hit.d.x >= 0 ? 1 : -1;
    const Vec2 reflected{-hit.d.x, hit.d.y};
    // A plate's second face, when not an ideal AR coating, reflects part of
    // the light that passes. The plate is traced as one plane, so its ghost
    // leaves beside the split light; the second face lies on the +u side,
    // so light along +u meets it from inside the glass.
    const bool secondFace = !e.cube && e.backCoat != Coating::IdealAR;
    auto pass = [&](double power, cplx passP, cplx passS) {
        if (!secondFace) {
            io.spawn(io.hitPoint(), hit.d, power, 0, diag(passP, passS));
            return;
        }
        const double ng = lensIndex(e, io.parent().wavelength);
        const double sin2 = 1 - hit.d.x * hit.d.x;
        const double cosInside = std::sqrt(std::max(0.0, 1 - sin2 / (ng * ng)));
        const bool fromInside = s > 0;
        ghostAndPass(e.backCoat, e.backCoatR, fromInside ? ng : 1, fromInside ? 1 : ng,
                     fromInside ? cosInside : std::fabs(hit.d.x), reflected, hit.d, passP, passS, power, 0, io);
    };
    if (e.polarizing) {
        // p passes, s reflects; unpolarized light splits through the Jones rule.
        io.spawn(io.hitPoint(), reflected, P, 1, diag(0, s));
        pass(P, 1, 0);
        return;
    }
    // Reflections from the two sides are opposite in phase.
    io.spawn(io.hitPoint(), reflected, P * e.splitR, 1, diag(-s, s));
    const double T = 1 - e.splitR - e.splitLoss;
    pass(P * (T > 0 ? T : 0), 1, 1);
}

// Whether the wavelength lies in one of the sorted, disjoint bands (edges included).
bool inBands(const std::vector<Band>& bands, double lambda) {
    auto after = std::upper_bound(bands.begin(), bands.end(), lambda, [](double l, const Band& b) { return l < b.lo; });
    return after != bands.begin() && lambda <= std::prev(after)->hi;
}

// Overlapping and touching bands become one, so that a band holds a wavelength
// exactly when one of the originals does.
std::vector<Band> mergedBands(std::vector<Band> bands) {
    std::sort(bands.begin(), bands.end(), [](const Band& a, const Band& b) { return a.lo < b.lo; });
    std::vector<Band> merged;
    for (const Band& b : bands) {
        if (!(b.lo <= b.hi)) continue;  // holds no wavelength
        if (!merged.empty() && b.lo <= merged.back().hi) {
            merged.back().hi = std::max(merged.back().hi, b.hi);
        } else {
            merged.push_back(b);
        }
    }
    return merged;
}

void interactDichroic(const Surface& surface, const Hit& hit, Interaction& io) {
    const Element& e = *surface.element;
    const double P = io.parent().power;
    const double s = hit.d.x >= 0 ? 1 : -1;
    const bool inBand = inBands(surface.bands, io.parent().wavelength);
    const double R = inBand ? e.bandR : (1 - e.passT) / 2;
    const double T = inBand ? (1 - e.bandR) / 2 : e.passT;
    io.spawn(io.hitPoint(), Vec2{-hit.d.x, hit.d.y}, P * R, 1, diag(-s, s));
    io.spawn(io.hitPoint(), hit.d, P * T, 0, kIdentity);
}

// The axis as seen by a ray crossing the element against its own axis is mirrored.
double axisSeen(const Element& e, const Hit& hit) { return hit.d.x >= 0 ? e.axisDeg : 180 - e.axisDeg; }

void interactPolarizer(const Element& e, const Hit& hit, Interaction& io) {
    const Jones J = axisMatrix(axisSeen(e, hit), std::sqrt(e.polT), std::sqrt(e.polT * e.extinction));
    io.spawn(io.hitPoint(), hit.d, io.parent().power, 0, J, 0, 0, e.id);
}

void interactWavePlate(const Element& e, const Hit& hit, Interaction& io) {
    // A zero-order plate: the retardance scales with 1/wavelength.
    const double delta = 2 * kPi * e.retardWaves * e.designWl / io.parent().wavelength;
    const Jones J = axisMatrix(axisSeen(e, hit), 1, cplx(std::cos(delta), std::sin(delta)));
    io.spawn(io.hitPoint(), hit.d, io.parent().power, 0, J, 0, 0, e.id);
}

}  // namespace

Surface makeSurface(const Element& e) {
    Surface s;
    s.element = &e;
    s.type = e.type;
    s.id = e.id;
    s.origin = elementOrigin(e);
    s.u = dirFromDeg(e.angle);
    s.v = {-s.u.y, s.u.x};
    s.h = e.size / 2;
    // Axial reach of the surfaces: the sag grows with |v| on the vertex
    // branch, and conicSag past a conic's reach overestimates it.
    double reach = 0;
    if (e.type == ElemType::Mirror) {
        s.c1 = mirrorCurvature(e, s.k);
        reach = std::fabs(conicSag(s.c1, s.k, s.h));
    } else if (e.type == ElemType::Lens) {
        lensCurvatures(e, s.c1, s.c2);
        s.z1 = -e.thickness / 2;
        s.z2 = e.thickness / 2;
        s.e1 = s.z1 + conicSag(s.c1, 0, s.h);
        s.e2 = s.z2 + conicSag(s.c2, 0, s.h);
        reach = std::max(std::fabs(s.z1) + std::fabs(s.e1 - s.z1), std::fabs(s.z2) + std::fabs(s.e2 - s.z2));
        // conicSag past a surface's reach overestimates it, so the extent
        // holds the whole vertex branch; the margin is far above the error
        // of a root, even for a ray grazing the surface.
        const double margin = 1e-4 * (s.h + reach) + 1e-9;
        s.lo1 = std::min(s.z1, s.e1) - margin;
        s.hi1 = std::max(s.z1, s.e1) + margin;
        s.lo2 = std::min(s.z2, s.e2) - margin;
        s.hi2 = std::max(s.z2, s.e2) + margin;
    }
    if (e.type == ElemType::Dichroic) s.bands = mergedBands(e.bands);
    // Ideal lenses are met on their nodal planes, which may lie anywhere.
    const bool bounded = e.type != ElemType::Lens || e.lModel != LensModel::Ideal;
    if (bounded) s.bound = std::sqrt(s.h * s.h + reach * reach) * (1 + 1e-9) + 1e-6;
    return s;
}

void conicPoint(double c, double k, double z0, Vec2 p, Vec2 d, double t, Vec2& hit, Vec2& normal) {
    const double x0 = p.x - z0;
    const double x = x0 + t * d.x;
    const double y = p.y + t * d.y;
    hit = {z0 + x, y};
    if (c == 0) {
        normal = {-1, 0};
        return;
    }
    const double K = 1 + k;
    const Vec2 g{2 * K * c * x - 2, 2 * c * y};
    const double len = length(g);
    normal = len > 0 ? Vec2{g.x / len, g.y / len} : Vec2{1, 0};
}

bool conicHit(double c, double k, double z0, double hMin, double hMax, Vec2 p, Vec2 d, double& t, Vec2& hit,
              Vec2& normal) {
    if (!conicRoot(c, k, z0, hMin, hMax, p, d, t)) return false;
    conicPoint(c, k, z0, p, d, t, hit, normal);
    return true;
}

bool meetSurface(const Surface& s, Vec2 pos, Vec2 dir, double wavelength, Hit& hit) {
    if (s.type == ElemType::Source) return false;
    const Vec2 rel = pos - s.origin;
    const Vec2 p{dot(rel, s.u), dot(rel, s.v)};
    const Vec2 d{dot(dir, s.u), dot(dir, s.v)};
    bool met = false;
    switch (s.type) {
        case ElemType::Mirror:
            met = conicHit(s.c1, s.k, 0, 0, s.h, p, d, hit.t, hit.local, hit.normal);
            hit.kind = kMirrorFace;
            break;
        case ElemType::Lens:
            met = s.element->lModel == LensModel::Ideal ? meetIdealLens(s, p, d, wavelength, hit)
                                                        : meetRealLens(s, p, d, hit);
            break;
        case ElemType::Aperture:
            // Only the blocking part between the opening and the outer edge.
            met = meetFlat(s.element->opening / 2, s.h, p, d, hit);
            break;
        case ElemType::Grating:
        case ElemType::BeamSplitter:
        case ElemType::Dichroic:
        case ElemType::Detector:
        case ElemType::BeamBlock:
        case ElemType::Polarizer:
        case ElemType::WavePlate: met = meetFlat(0, s.h, p, d, hit); break;
        case ElemType::Source: break;  // sources are never met
    }
    if (met) hit.d = d;
    return met;
}

namespace {

// One element against the best hit so far; inlined into the plain search,
// which runs for every ray of a small bench.
inline void tryElement(const Surface& s, size_t i, const Ray& ray, Hit& candidate, Hit& best, bool& any) {
    if (s.id == ray.lastElement || s.type == ElemType::Source) return;  // sources are never met
    if (s.bound > 0) {
        // Pass by elements the ray's line misses, lies past, or cannot reach
        // before the best hit, before any change into the element's frame.
        const Vec2 rel = s.origin - ray.pos;
        const double along = dot(rel, ray.dir);
        if (std::fabs(cross(ray.dir, rel)) > s.bound || along < -s.bound) return;
        if (any && along - s.bound > best.t) return;
    }
    if (!meetSurface(s, ray.pos, ray.dir, ray.wavelength, candidate)) return;
    if (!any || candidate.t < best.t || (candidate.t == best.t && int(i) < best.surface)) {
        best = candidate;
        best.surface = int(i);
        any = true;
    }
}

}  // namespace

void keepNearestHit(const std::vector<Surface>& surfaces, size_t i, const Ray& ray, Hit& candidate, Hit& best,
                    bool& any) {
    tryElement(surfaces[i], i, ray, candidate, best, any);
}

bool nearestHit(const std::vector<Surface>& surfaces, const Ray& ray, Hit& hit) {
    bool any = false;
    Hit candidate;
    const Surface* s = surfaces.data();
    for (size_t i = 0; i < surfaces.size(); ++i) tryElement(s[i], i, ray, candidate, hit, any);
    return any;
}

void interact(const Surface& s, const Hit& hit, Interaction& io) {
    const Element& e = *s.element;
    switch (e.type) {
        case ElemType::Mirror: interactMirror(e, hit, io); break;
        case ElemType::Lens:
            if (hit.kind == kIdealPlane) {
                interactIdealLens(s, hit, io);
            } else if (hit.kind != kLensRim) {
                interactRealLens(e, hit, io);
            }
            break;
        case ElemType::Grating: interactGrating(e, hit, io); break;
        case ElemType::BeamSplitter: interactSplitter(e, hit, io); break;
        case ElemType::Dichroic: interactDichroic(s, hit, io); break;
        case ElemType::Detector:
            if (hit.d.x < 0) io.detect(hit.local.y, hit.d.y);  // the sensitive face looks along +u
            break;
        case ElemType::Polarizer: interactPolarizer(e, hit, io); break;
        case ElemType::WavePlate: interactWavePlate(e, hit, io); break;
        // Apertures and beam blocks absorb; a lens rim too.
        case ElemType::Source:
        case ElemType::Aperture:
        case ElemType::BeamBlock: break;
    }
}

}  // namespace lf
