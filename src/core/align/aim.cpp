#include "core/align/aim.h"

#include <cmath>
#include <vector>

#include "core/beams/beam_path.h"
#include "core/model/archive.h"
#include "core/model/element_fields.h"
#include "core/model/geometry.h"
#include "core/model/polarization.h"
#include "core/model/spectrum.h"
#include "core/trace/ray_step.h"

namespace lf {

namespace {

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

constexpr double kDeg = M_PI / 180;

// The beam's axis as it leaves the last element of a chain.
struct Leaving {
    bool ok = false;
    Vec2 pos, dir;
    std::string missed;  // the element the beam missed, when not ok
};

// The beam's axis arriving at the first reflector, walked through the chain
// of reflectors at the angles asked.
class Chain {
public:
    Chain(const Scene& scene, std::vector<int> ids, const TraceSettings& settings)
        : base_(scene), ids_(std::move(ids)), settings_(settings) {}

    // The strongest laser beam that meets the first reflector, where it
    // starts its last straight run to it; with none, the strongest chief ray
    // of the other sources.
    bool findBeam(std::string* error) {
        const Element& first = *base_.find(ids_[0]);
        if (findLaserBeam(first.id)) return true;
        bench_.build(base_, settings_);
        std::string allRound;
        bool others = false;
        for (const Surface& s : bench_.surfaces) {
            const Element& e = *s.element;
            if (e.type != ElemType::Source || e.srcKind == SourceKind::Laser || !(e.power_mW > 0)) continue;
            // A lamp bare on all sides has no axis: its chief ray would be any ray.
            if (e.srcKind == SourceKind::Point && e.spreadDeg >= 359.999) {
                if (allRound.empty()) allRound = e.name;
                continue;
            }
            others = true;
            followChiefRay(s, first.id);
        }
        if (best_ >= 0) return true;
        if (!others && !allRound.empty())
            return fail(error, allRound + " shines all round, so it has no chief ray to aim " + first.name + " along");
        return fail(error, others ? "neither a laser beam nor a source's chief ray reaches " + first.name
                                  : "no laser beam reaches " + first.name);
    }

    Vec2 arrival() const { return arrival_; }
    Vec2 arrivalDir() const { return ray_.dir; }

    // The beam leaving the chain with each reflector at its angle (degrees).
    Leaving leave(const std::vector<double>& angles) {
        scene_ = base_;
        apply(scene_, angles);
        bench_.build(scene_, settings_);
        Leaving out;
        Ray ray = ray_;
        for (int id : ids_) {
            Hit hit;
            next_.clear();
            log_.clear();
            stepRay(bench_, settings_, ray, origin_, hit, next_, log_, [](const RayRun&) {});
            out.missed = scene_.find(id)->name;
            if (hit.surface < 0 || bench_.surfaces[size_t(hit.surface)].id != id) return out;
            // The strongest of the beams sent back to the side the beam came from.
            const Vec2 u = bench_.surfaces[size_t(hit.surface)].u;
            const Ray* back = nullptr;
            for (const Ray& child : next_)
                if ((dot(child.dir, u) > 0) != (dot(ray.dir, u) > 0) && (!back || child.power > back->power))
                    back = &child;
            if (!back) return out;
            ray = *back;
        }
        out.ok = true;
        out.pos = ray.pos;
        out.dir = ray.dir;
        return out;
    }

    // Sets the angles found on the bench itself, as the walk set them on its copy.
    void apply(Scene& scene, const std::vector<double>& angles) const {
        for (size_t i = 0; i < ids_.size(); ++i)
            applyField(scene, *scene.find(ids_[i]), "angle", formatDoubleExact(angles[i]));
    }

private:
    bool findLaserBeam(int firstId) {
        const BeamTrace beams = traceBeams(base_, settings_);
        for (const BeamBranch& branch : beams.branches)
            for (const BeamStop& stop : branch.stops) {
                if (stop.elementId != firstId || !(stop.power > best_)) continue;
                for (const BeamRun& run : branch.runs) {
                    if (run.jump || run.b.x != stop.at.x || run.b.y != stop.at.y) continue;
                    Ray ray;
                    ray.wavelength = branch.wavelength;
                    ray.power = stop.power;
                    ray.index = run.index;
                    arriveAlong(ray, run.a, run.b, branch.laserId);
                }
            }
        return best_ >= 0;
    }

    // The source's central ray, from its origin along its axis, and every
    // ray it splits into, until they fade, leave or meet the reflector.
    void followChiefRay(const Surface& source, int firstId) {
        const Element& e = *source.element;
        std::vector<double> wavelengths, weights;
        sourceSamples(e, wavelengths, weights);
        double sum = 0, mean = 0;
        for (size_t i = 0; i < wavelengths.size(); ++i) sum += weights[i], mean += weights[i] * wavelengths[i];
        RayOrigin origin;
        origin.startPower = e.power_mW;
        origin.source = e.id;
        origin.coherency = sourceCoherency(e);
        Ray ray;
        ray.pos = source.origin;
        ray.dir = source.u;
        ray.wavelength = sum > 0 ? mean / sum : e.wavelength;
        ray.power = e.power_mW;
        ray.lastElement = e.id;
        std::vector<Ray> todo{ray};
        for (int steps = 0; !todo.empty() && steps < kChiefRaySteps; ++steps) {
            const Ray r = todo.back();
            todo.pop_back();
            Hit hit;
            next_.clear();
            log_.clear();
            stepRay(bench_, settings_, r, origin, hit, next_, log_, [&](const RayRun& run) {
                if (!run.met || run.met->id != firstId || !(r.power > best_)) return;
                Ray arriving = r;
                arriveAlong(arriving, r.pos, run.end, e.id);
            });
            todo.insert(todo.end(), next_.begin(), next_.end());
        }
    }

    // Keeps the run from a to b as the beam's last one to the reflector,
    // starting half way along it: clear of the element it left, ahead of the reflector.
    void arriveAlong(Ray ray, Vec2 a, Vec2 b, int sourceId) {
        const Vec2 d = b - a;
        const double len = length(d);
        if (!(len > 0)) return;
        best_ = ray.power;
        ray.pos = a + 0.5 * d;
        ray.dir = d * (1 / len);
        ray.lastElement = -1;
        ray_ = ray;
        origin_ = RayOrigin{};
        origin_.startPower = ray.power;
        origin_.source = sourceId;
        arrival_ = b;
    }

    static constexpr int kChiefRaySteps = 10000;

    const Scene& base_;
    std::vector<int> ids_;
    TraceSettings settings_;
    Ray ray_;
    RayOrigin origin_;
    Vec2 arrival_;
    double best_ = -1;  // the power arriving on the beam kept
    Scene scene_;
    BenchSurfaces bench_;
    std::vector<Ray> next_;
    TraceLog log_;
};

// The sine of the angle by which the beam misses the target, signed.
double miss(const Leaving& l, Vec2 target) {
    const Vec2 to = target - l.pos;
    const double len = length(to);
    return len > 0 ? cross(l.dir, to) / len : 0;
}

std::string noAngle(const std::string& name, const std::string& why) {
    return "no angle of " + name + " reaches the target: " + why;
}

// The angle (degrees) that reflects the beam arriving at `at` along `dir`
// towards `target`, facing the way the element faces now when it reflects
// from both sides.
bool bisector(const Element& e, Vec2 at, Vec2 dir, Vec2 target, double& angle, std::string* error) {
    const Vec2 to = target - at;
    const double len = length(to);
    if (!(len > 1e-9)) return fail(error, "the target is where the beam meets " + e.name);
    const Vec2 n = to * (1 / len) - dir;
    if (length(n) < 1e-12) return fail(error, noAngle(e.name, "the target is behind it"));
    angle = std::atan2(n.y, n.x) / kDeg;
    const bool twoSided = e.type == ElemType::BeamSplitter || e.type == ElemType::Dichroic;
    if (twoSided && std::cos((angle - e.angle) * kDeg) < 0) angle += angle > 0 ? -180 : 180;
    return true;
}

// Secant steps on one angle of the chain until the beam meets the target.
bool solveOne(Chain& chain, std::vector<double>& angles, size_t which, Vec2 target, const std::string& name,
              std::string* error) {
    double x0 = angles[which], x1 = x0 + 1e-5;
    auto missAt = [&](double x, double& g) {
        angles[which] = x;
        const Leaving l = chain.leave(angles);
        if (!l.ok) return fail(error, noAngle(name, "the beam misses " + l.missed));
        g = miss(l, target);
        return true;
    };
    double g0, g1;
    if (!missAt(x0, g0) || !missAt(x1, g1)) return false;
    for (int i = 0; i < 60 && g1 != 0 && g1 != g0; ++i) {
        const double x2 = x1 - g1 * (x1 - x0) / (g1 - g0);
        x0 = x1, g0 = g1, x1 = x2;
        if (!missAt(x1, g1)) return false;
        if (std::fabs(x1 - x0) * kDeg < 1e-15) break;
    }
    angles[which] = x1;
    return true;
}

// The chain's beam passes each target ahead of it, to within rounding.
bool reaches(Chain& chain, const std::vector<double>& angles, const std::vector<Vec2>& targets, const std::string& name,
             std::string* error) {
    const Leaving l = chain.leave(angles);
    if (!l.ok) return fail(error, noAngle(name, "the beam misses " + l.missed));
    for (Vec2 t : targets) {
        if (dot(t - l.pos, l.dir) <= 0) return fail(error, noAngle(name, "the target is behind it"));
        if (std::fabs(miss(l, t)) > 1e-11) return fail(error, noAngle(name, "the beam cannot be brought onto it"));
    }
    return true;
}

const Element* findReflector(const Scene& scene, const std::string& ref, std::string* error) {
    const Element* e = findElement(scene, ref);
    if (!e) fail(error, "no element is named \"" + ref + "\"");
    else if (!aimable(*e)) fail(error, e->name + " is not a mirror, grating or splitter");
    return e && aimable(*e) ? e : nullptr;
}

}  // namespace

bool aimable(const Element& e) {
    return e.type == ElemType::Mirror || e.type == ElemType::Grating || e.type == ElemType::BeamSplitter ||
           e.type == ElemType::Dichroic;
}

bool parseAimTarget(const Scene& scene, const std::string& text, Vec2& out, std::string* error) {
    if (const Element* e = findElement(scene, text)) {
        out = elementOrigin(*e);
        return true;
    }
    const size_t comma = text.find(',');
    if (comma != std::string::npos) {
        const std::string xs = text.substr(0, comma), ys = text.substr(comma + 1);
        const char* px = xs.c_str();
        const char* py = ys.c_str();
        double x, y;
        auto rest = [](const char* p) {
            while (*p == ' ') ++p;
            return *p == '\0';
        };
        if (scanDouble(px, x) && rest(px) && scanDouble(py, y) && rest(py) && std::isfinite(x) && std::isfinite(y)) {
            out = {x, y};
            return true;
        }
    }
    return fail(error, "the target \"" + text + "\" is neither an element nor a point x,y in mm");
}

bool aimElement(Scene& scene, const std::string& reflector, Vec2 target, const TraceSettings& settings,
                std::string* error) {
    const Element* e = findReflector(scene, reflector, error);
    if (!e) return false;
    Chain chain(scene, {e->id}, settings);
    if (!chain.findBeam(error)) return false;
    std::vector<double> angles(1);
    if (!bisector(*e, chain.arrival(), chain.arrivalDir(), target, angles[0], error)) return false;
    if (!solveOne(chain, angles, 0, target, e->name, error) || !reaches(chain, angles, {target}, e->name, error))
        return false;
    chain.apply(scene, angles);
    return true;
}

bool meetsInTurn(const Scene& scene, const std::string& first, const std::string& second,
                 const TraceSettings& settings) {
    const Element* a = findReflector(scene, first, nullptr);
    const Element* b = a ? findReflector(scene, second, nullptr) : nullptr;
    if (!b || a == b) return false;
    Chain chain(scene, {a->id, b->id}, settings);
    return chain.findBeam(nullptr) && chain.leave({a->angle, b->angle}).ok;
}

bool walkBeam(Scene& scene, const std::string& first, const std::string& second, Vec2 target1, Vec2 target2,
              const TraceSettings& settings, std::string* error) {
    const Element* a = findReflector(scene, first, error);
    const Element* b = a ? findReflector(scene, second, error) : nullptr;
    if (!b) return false;
    if (a == b) return fail(error, "walking the beam takes two different elements");
    const Vec2 along = target2 - target1;
    if (!(length(along) > 1e-9)) return fail(error, "the two targets are one point");
    const std::string both = a->name + " and " + b->name;

    // A start: the first aimed at the point of the targets' line nearest the
    // second, then the second at the far target.
    const Vec2 o = elementOrigin(*b), dir = along * (1 / length(along));
    const Vec2 onLine = target1 + dot(o - target1, dir) * dir;
    Chain one(scene, {a->id}, settings);
    if (!one.findBeam(error)) return false;
    std::vector<double> angles{a->angle, b->angle};
    std::vector<double> firstOnly(1);
    if (!bisector(*a, one.arrival(), one.arrivalDir(), onLine, firstOnly[0], error) ||
        !solveOne(one, firstOnly, 0, onLine, a->name, error))
        return false;
    angles[0] = firstOnly[0];
    Chain two(scene, {a->id, b->id}, settings);
    if (!two.findBeam(error)) return false;
    const Vec2 between = onLine - one.leave(firstOnly).pos;
    if (!bisector(*b, onLine, between * (1 / length(between)), target2, angles[1], error) ||
        !solveOne(two, angles, 1, target2, b->name, error))
        return false;

    // Newton steps on both angles, the slopes by differences.
    auto misses = [&](const std::vector<double>& at, double g[2]) {
        const Leaving l = two.leave(at);
        if (!l.ok) return fail(error, noAngle(both, "the beam misses " + l.missed));
        g[0] = miss(l, target1);
        g[1] = miss(l, target2);
        return true;
    };
    for (int i = 0; i < 40; ++i) {
        double g[2], ga[2], gb[2];
        const double h = 1e-6;  // degrees
        if (!misses(angles, g)) return false;
        if (std::fabs(g[0]) < 1e-15 && std::fabs(g[1]) < 1e-15) break;
        if (!misses({angles[0] + h, angles[1]}, ga) || !misses({angles[0], angles[1] + h}, gb)) return false;
        const double j00 = (ga[0] - g[0]) / h, j10 = (ga[1] - g[1]) / h;
        const double j01 = (gb[0] - g[0]) / h, j11 = (gb[1] - g[1]) / h;
        const double det = j00 * j11 - j01 * j10;
        if (!(std::fabs(det) > 0)) return fail(error, noAngle(both, "turning them moves the beam one way only"));
        const double d0 = (j11 * g[0] - j01 * g[1]) / det, d1 = (j00 * g[1] - j10 * g[0]) / det;
        angles[0] -= d0;
        angles[1] -= d1;
        if (std::fabs(d0) * kDeg < 1e-15 && std::fabs(d1) * kDeg < 1e-15) break;
    }
    if (!reaches(two, angles, {target1, target2}, both, error)) return false;
    two.apply(scene, angles);
    return true;
}

}  // namespace lf
