#include "core/beams/beam_path.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/base/optics_laws.h"
#include "core/model/polarization.h"
#include "core/model/spectrum.h"
#include "core/trace/bench_surfaces.h"
#include "core/trace/ray.h"
#include "core/trace/ray_step.h"
#include "core/trace/surfaces.h"

namespace lf {

namespace {

// Splitters, gratings and cavities can split a beam without end; the drop
// threshold and the interaction limit end most trees long before this.
constexpr size_t kMaxBranches = 256;
// Below this the cosine of a grazing incidence is held, so that a matrix stays finite.
constexpr double kMinCos = 1e-9;

// Principal curvatures of the surface of revolution c(1+k)x² − 2x + c·y² = 0
// at p (from its vertex): in the bench plane and across it. Positive where
// the centre of curvature lies against the gradient normal, as it does for
// c > 0 at the vertex.
void principalCurvatures(double c, double k, Vec2 p, double& kT, double& kS) {
    kT = kS = 0;
    if (c == 0) return;
    const double K = 1 + k;
    const double gx = 2 * K * c * p.x - 2, gy = 2 * c * p.y;
    const double len = std::hypot(gx, gy);
    if (len == 0) return;
    kT = 2 * c * (K * gy * gy + gx * gx) / (len * len * len);
    kS = 2 * c / len;
}

// A curved (or flat) face at p with gradient normal N, turning d into dOut:
// refraction when the beam goes on through, else reflection.
void faceMatrices(double c, double k, Vec2 p, Vec2 N, Vec2 d, Vec2 dOut, double n1, double n2, Abcd& mT, Abcd& mS) {
    double kT = 0, kS = 0;
    principalCurvatures(c, k, p, kT, kS);
    const double dn = dot(d, N), dnOut = dot(dOut, N);
    const double cos1 = std::max(std::fabs(dn), kMinCos), cos2 = std::max(std::fabs(dnOut), kMinCos);
    if ((dn > 0) == (dnOut > 0)) {
        // Running against N, the beam has the centre of curvature ahead.
        const double side = dn < 0 ? 1 : -1;
        mT = refractionTangential(n1, n2, cos1, cos2, side * kT);
        mS = refractionSagittal(n1, n2, cos1, cos2, side * kS);
    } else {
        // Running along N, it comes from the side of the centre: a concave face.
        const double side = dn > 0 ? 1 : -1;
        mT = reflectionTangential(n1, cos1, side * kT);
        mS = reflectionSagittal(n1, cos1, side * kS);
    }
}

// What one element does to the beam that leaves it as `child`.
void elementMatrices(const Surface& s, const Hit& hit, const Ray& parent, const Ray& child, Abcd& mT, Abcd& mS) {
    mT = mS = Abcd{};
    const Vec2 dOut{dot(child.dir, s.u), dot(child.dir, s.v)};
    switch (HitKind(hit.kind)) {
        case kMirrorFace:
            faceMatrices(s.c1, s.k, hit.local, hit.normal, hit.d, dOut, parent.index, child.index, mT, mS);
            break;
        case kLensFront:
        case kLensRear: {
            const bool front = hit.kind == kLensFront;
            const Vec2 p{hit.local.x - (front ? s.z1 : s.z2), hit.local.y};
            faceMatrices(front ? s.c1 : s.c2, 0, p, hit.normal, hit.d, dOut, parent.index, child.index, mT, mS);
            break;
        }
        case kIdealPlane: mT = mS = thinLens(hit.efl); break;
        case kFlatFace:
            // Wave plates, polarizers, splitters and dichroics are thin flat plates
            // that leave the beam as it is; a grating stretches it in the bench plane.
            if (s.type == ElemType::Grating)
                mT = anamorphic(std::max(std::fabs(hit.d.x), kMinCos), std::max(std::fabs(dOut.x), kMinCos));
            break;
        case kLensRim: break;  // the rim absorbs: no beam leaves it
    }
}

// How a child of a split is named in its branch's label.
std::string splitName(const Surface& s, const Hit& hit, const Ray& parent, const Ray& child) {
    const Vec2 dOut{dot(child.dir, s.u), dot(child.dir, s.v)};
    if (s.type == ElemType::Grating) {
        const double step = gratingSineStep(1, parent.wavelength, s.element->linesPerMm);
        const int m = step > 0 ? int(std::lround((dOut.y - hit.d.y) / step)) : 0;
        char buf[32];
        std::snprintf(buf, sizeof buf, "order %+d", m);
        return m == 0 ? "order 0" : buf;
    }
    return (dOut.x > 0) == (hit.d.x > 0) ? "transmitted" : "reflected";
}

// Beams waiting to be walked.
struct Pending {
    Ray ray;
    BeamQ qT, qS;
    int parent = -1;
    std::string label;
    double distance = 0;
};

// One laser at one wavelength, walked branch by branch.
class BeamWalk {
public:
    BeamWalk(const BenchSurfaces& bench, const TraceSettings& settings, const RayOrigin& origin, const LaserBeam& beam,
             BeamTrace& out)
        : bench_(bench), settings_(settings), origin_(origin), beam_(beam), out_(out) {}

    void run(const Ray& start, const std::string& label) {
        std::vector<Pending> pending{{start, beam_.qExit, beam_.qExit, -1, label, 0}};
        while (!pending.empty() && out_.branches.size() < kMaxBranches) {
            Pending p = std::move(pending.back());
            pending.pop_back();
            walk(p, pending);
        }
    }

private:
    BeamBranch& branch() { return out_.branches.back(); }

    void walk(Pending& p, std::vector<Pending>& pending) {
        BeamBranch b;
        b.laserId = origin_.source;
        b.parent = p.parent;
        b.label = std::move(p.label);
        b.wavelength = beam_.wavelength;
        b.m2 = beam_.m2;
        b.power = p.ray.power;
        out_.branches.push_back(std::move(b));
        const int index = int(out_.branches.size()) - 1;

        Ray ray = p.ray;
        BeamQ qT = p.qT, qS = p.qS;
        double distance = p.distance;
        int lastStop = 0;
        Hit hit;
        std::vector<Ray> children;
        TraceLog log;
        for (;;) {
            children.clear();
            log.clear();
            // The beam follows its central ray to the element met and is
            // booked there before the element acts on it.
            Vec2 H;
            const RayStep step = stepRay(bench_, settings_, ray, origin_, hit, children, log, [&](const RayRun& run) {
                if (!run.hasEnd()) return;
                passApertures(ray, run.t, qT, qS, distance, index);
                addRun(ray.pos, run.end, qT, qS, ray.index, distance, false);
                qT += run.t / ray.index;
                qS += run.t / ray.index;
                distance += run.t;
                H = run.end;
                // A lens's second surface belongs to the stop at its first.
                if (run.met && run.met->id != lastStop) {
                    const Surface& s = *run.met;
                    const BeamStop& stop = addStop(s.id, H, distance, ray, qT, qS);
                    const bool blocks = s.type == ElemType::Aperture || s.type == ElemType::BeamBlock;
                    const double cosTheta = hit.kind == kFlatFace || hit.kind == kIdealPlane
                                                ? std::fabs(hit.d.x)
                                                : std::fabs(dot(hit.d, hit.normal));
                    if (!blocks) checkClip(s, s.h, hit.local.y, cosTheta, stop, index);
                    lastStop = s.id;
                }
            });
            if (step.account == Account::OnDetectors) {
                out_.arrivals[bench_.surfaces[size_t(hit.surface)].id].push_back(
                    {index, hit.local.y, branch().stops.back()});
                return;
            }
            if (children.empty()) return;  // spent, off the bench, or absorbed
            const Surface& s = bench_.surfaces[size_t(hit.surface)];
            if (children.size() > 1) {
                // Each child is a branch of its own, taken in the order they came out.
                for (size_t i = children.size(); i-- > 0;) {
                    Abcd mT, mS;
                    elementMatrices(s, hit, ray, children[i], mT, mS);
                    const std::string label =
                        branch().label + " \u2013 " + s.element->name + " " + splitName(s, hit, ray, children[i]);
                    pending.push_back({children[i], applyAbcd(mT, qT), applyAbcd(mS, qS), index, label, distance});
                }
                return;
            }
            Abcd mT, mS;
            elementMatrices(s, hit, ray, children[0], mT, mS);
            qT = applyAbcd(mT, qT);
            qS = applyAbcd(mS, qS);
            ray = children[0];
            // The step between an ideal lens's nodal planes holds the beam as it is.
            const double jump = length(ray.pos - H);
            if (jump > 0) {
                addRun(H, ray.pos, qT, qS, ray.index, distance, true);
                distance += jump;
            }
        }
    }

    void addRun(Vec2 a, Vec2 b, BeamQ qT, BeamQ qS, double n, double distance, bool jump) {
        BeamBranch& br = branch();
        br.runs.push_back({a, b, qT, qS, n, distance, jump});
        if (jump) return;
        const double len = length(b - a);
        const Vec2 dir = len > 0 ? (b - a) * (1 / len) : Vec2{1, 0};
        for (bool tangential : {true, false}) {
            const PlaneFigures f = planeFigures(tangential ? qT : qS, br.wavelength, br.m2, n);
            if (f.waistDistance > 0 && f.waistDistance < len)
                br.waists.push_back({a + f.waistDistance * dir, distance + f.waistDistance, f.waistRadius, tangential});
        }
    }

    const BeamStop& addStop(int elementId, Vec2 at, double distance, const Ray& ray, BeamQ qT, BeamQ qS) {
        BeamBranch& br = branch();
        br.stops.push_back({elementId, at, distance, ray.power, planeFigures(qT, br.wavelength, br.m2, ray.index),
                            planeFigures(qS, br.wavelength, br.m2, ray.index)});
        return br.stops.back();
    }

    // Apertures the central ray passes through their opening within the run:
    // not met by the trace, but they may clip the beam.
    void passApertures(const Ray& ray, double t, BeamQ qT, BeamQ qS, double distance, int index) {
        struct Pass {
            double t, y, cosTheta;
            const Surface* s;
        };
        std::vector<Pass> passes;
        for (const Surface& s : bench_.surfaces) {
            if (s.type != ElemType::Aperture) continue;
            const Vec2 rel = ray.pos - s.origin;
            const double du = dot(ray.dir, s.u);
            if (std::fabs(du) < 1e-12) continue;
            const double ta = -dot(rel, s.u) / du;
            if (!(ta > 1e-7 && ta < t)) continue;
            const double y = dot(rel, s.v) + ta * dot(ray.dir, s.v);
            if (std::fabs(y) < s.element->opening / 2) passes.push_back({ta, y, std::fabs(du), &s});
        }
        std::sort(passes.begin(), passes.end(), [](const Pass& a, const Pass& b) { return a.t < b.t; });
        for (const Pass& p : passes) {
            const BeamStop& stop = addStop(p.s->id, ray.pos + p.t * ray.dir, distance + p.t, ray, qT + p.t / ray.index,
                                           qS + p.t / ray.index);
            checkClip(*p.s, p.s->element->opening / 2, p.y, p.cosTheta, stop, index);
        }
    }

    // A clear half-aperture a below kClipMargin beam radii, in the bench plane
    // (from the beam's centre to the nearer edge, seen along the beam) or
    // across it (the chord through the beam's centre).
    void checkClip(const Surface& s, double a, double offset, double cosTheta, const BeamStop& stop, int index) {
        const double inPlane = (a - std::fabs(offset)) * cosTheta;
        // A slit is open across the bench plane.
        const bool round = !(s.type == ElemType::Aperture && s.element->apShape == ApertureShape::Slit);
        const double across = round ? std::sqrt(std::max(0.0, a * a - offset * offset)) : INFINITY;
        if (!(inPlane < kClipMargin * stop.t.radius || across < kClipMargin * stop.s.radius)) return;
        BeamClip c;
        c.elementId = s.id;
        c.branch = index;
        c.at = stop.at;
        c.lostFraction = clippedFraction(a, offset, cosTheta, stop.t.radius, stop.s.radius, round);
        c.lost_mW = c.lostFraction * stop.power;
        char buf[512];
        std::snprintf(buf, sizeof buf,
                      "%s clips %s: beam radius %.3g mm, clear half-aperture %.3g mm, %.3g %% of the power lost",
                      s.element->name.c_str(), branch().label.c_str(), std::max(stop.t.radius, stop.s.radius),
                      std::min(inPlane, across), 100 * c.lostFraction);
        c.text = buf;
        out_.clips.push_back(std::move(c));
    }

    const BenchSurfaces& bench_;
    const TraceSettings& settings_;
    const RayOrigin& origin_;
    const LaserBeam& beam_;
    BeamTrace& out_;
};

// A laser's beams: one per wavelength it is traced at; a continuous spectrum
// is one beam at its mean wavelength.
void laserWavelengths(const Element& e, std::vector<double>& wavelengths, std::vector<double>& weights) {
    sourceSamples(e, wavelengths, weights);
    if (!continuousSpectrum(e) || wavelengths.empty()) return;
    double sum = 0, mean = 0;
    for (size_t i = 0; i < wavelengths.size(); ++i) {
        sum += weights[i];
        mean += weights[i] * wavelengths[i];
    }
    wavelengths = {sum > 0 ? mean / sum : (e.bbMin + e.bbMax) / 2};
    weights = {1};
}

}  // namespace

BeamTrace traceBeams(const Scene& scene, const TraceSettings& settings, int onlyLaser) {
    BenchSurfaces bench;
    bench.build(scene, settings);
    return traceBeams(bench, settings, onlyLaser);
}

BeamTrace traceBeams(const BenchSurfaces& bench, const TraceSettings& settings, int onlyLaser) {
    BeamTrace out;
    std::vector<double> wavelengths, weights;
    for (const Surface& s : bench.surfaces) {
        const Element& e = *s.element;
        if (e.type != ElemType::Source || e.srcKind != SourceKind::Laser || !(e.power_mW > 0)) continue;
        if (onlyLaser != 0 && e.id != onlyLaser) continue;
        laserWavelengths(e, wavelengths, weights);
        for (size_t k = 0; k < wavelengths.size(); ++k) {
            out.lasers.push_back({e.id, laserBeam(e, wavelengths[k])});
            RayOrigin origin;
            origin.startPower = e.power_mW * weights[k];
            origin.weight = weights[k];
            origin.source = e.id;
            origin.coherency = sourceCoherency(e);
            Ray ray;
            ray.pos = s.origin;
            ray.dir = s.u;
            ray.wavelength = wavelengths[k];
            ray.power = origin.startPower;
            ray.lastElement = e.id;
            std::string label = e.name;
            if (wavelengths.size() > 1) {
                char buf[32];
                std::snprintf(buf, sizeof buf, " (%.1f nm)", wavelengths[k]);
                label += buf;
            }
            BeamWalk(bench, settings, origin, out.lasers.back().beam, out).run(ray, label);
        }
    }
    return out;
}

PlaneFigures figuresAlong(const BeamBranch& branch, const BeamRun& run, double s, bool tangential) {
    const BeamQ q = (tangential ? run.qT : run.qS) + (run.jump ? 0.0 : s / run.index);
    return planeFigures(q, branch.wavelength, branch.m2, run.index);
}

}  // namespace lf
