#include "core/trace/emission.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/base/units.h"
#include "core/model/field_ranges.h"
#include "core/model/spectrum.h"
#include "core/trace/spectral_cache.h"

namespace lf {

namespace {

Vec2 dirAt(double angleRad) { return {std::cos(angleRad), std::sin(angleRad)}; }

void pointProtos(const Element& e, int n, std::vector<Proto>& out) {
    if (e.spreadDeg >= 359.999) {
        for (int i = 0; i < n; ++i) out.push_back({{}, dirAt(2 * kPi * i / n)});
    } else if (n == 1) {
        out.push_back({{}, {1, 0}});
    } else {
        const double spread = radians(e.spreadDeg);
        for (int i = 0; i < n; ++i) out.push_back({{}, dirAt((double(i) / (n - 1) - 0.5) * spread)});
    }
}

void diffuseProtos(const Element& e, int n, std::vector<Proto>& out) {
    const int emitters = std::max(2, int(std::lround(std::sqrt(double(n)))));
    const int perEmitter = n / emitters;
    const double fan = radians(std::min(e.spreadDeg, kDiffuseSpreadMax));
    for (int j = 0; j < emitters; ++j) {
        const Vec2 at{0, ((j + 0.5) / emitters - 0.5) * e.size};
        if (perEmitter <= 1) {
            out.push_back({at, {1, 0}, 1, j});
            continue;
        }
        for (int m = 0; m < perEmitter; ++m) {
            const double a = (double(m) / (perEmitter - 1) - 0.5) * fan;
            out.push_back({at, dirAt(a), std::cos(a), j});  // Lambertian
        }
    }
}

// Lasers and collimated beams: a row of rays across the beam, diverging
// from a point R behind the exit so that the wavefront is curved.
void beamProtos(const Element& e, int n, bool gaussian, std::vector<Proto>& out) {
    const double theta = 0.001 * e.divergence_mrad;
    const double R = e.divergence_mrad > 0 ? e.size / theta : 0;
    // In 1/e² radii, how far out the rays reach; the factor is exact at 1, so
    // the usual rays stay as they were to the last bit.
    const double reach = gaussian && e.tailRays ? kTailReach : 1;
    for (int j = 0; j < n; ++j) {
        const double w = (e.rays < 2 ? 0 : double(j) / (n - 1) - 0.5) * reach;
        const double v = w * e.size;
        const double opl = e.divergence_mrad > 0 ? std::sqrt(v * v + R * R) - R : 0;
        // exp(-8 w^2) = exp(-2 v^2 / r^2) for the 1/e^2 radius r: at r, 1/e^2 of the centre.
        const double weight = gaussian ? std::exp(-8 * w * w) : 1;
        out.push_back({{0, v}, dirAt(w * theta), weight, 0, opl});
    }
}

double protoWeightSum(const std::vector<Proto>& protos) {
    double W = 0;
    for (const Proto& p : protos) W += p.weight;
    return W;
}

}  // namespace

void makeProtos(const Element& e, std::vector<Proto>& out) {
    out.clear();
    const int n = std::max(1, int(e.rays));
    switch (e.srcKind) {
        case SourceKind::Point: pointProtos(e, n, out); return;
        case SourceKind::DiffuseArea: diffuseProtos(e, n, out); return;
        case SourceKind::Laser: beamProtos(e, n, true, out); return;
        case SourceKind::Collimated: break;
    }
    beamProtos(e, n, false, out);  // collimated, also what sanitize makes of an unknown kind
}

void Emission::samples(const Scene& scene, const Element& e, Emitter& src) {
    if (!continuousSpectrum(e)) {
        sourceSamples(e, src.wavelengths, src.weights);
        return;
    }
    // Dichroic band edges split the cells.
    const std::shared_ptr<const SpectralCells> cells = sharedSpectralCells(&scene, e);
    src.wavelengths = cells->mid;
    src.weights = cells->weight;
}

void Emission::start(const Scene& scene, const std::vector<Surface>& surfaces, TraceResult& result) {
    sources_.clear();
    current_ = nullptr;
    pending_ = 0;
    int64_t rays = 0;
    for (const Surface& s : surfaces) {
        const Element& e = *s.element;
        if (e.type != ElemType::Source || !(e.power_mW > 0)) continue;
        makeProtos(e, protos_);
        if (protoWeightSum(protos_) <= 0) continue;
        Emitter src;
        src.surface = &s;
        samples(scene, e, src);
        if (src.wavelengths.empty()) continue;
        rays += int64_t(src.wavelengths.size()) * int64_t(protos_.size());
        result.emitted += e.power_mW;
        sources_.push_back(std::move(src));
    }
    // Many sources of many lines can count past what the field holds.
    result.sourceRays = int32_t(std::min<int64_t>(rays, INT32_MAX));
    next_ = sources_.size();
}

void Emission::open(const Emitter& src) {
    const Element& e = *src.surface->element;
    makeProtos(e, protos_);
    W_ = protoWeightSum(protos_);
    double maxProto = 0, maxSpectral = 0;
    for (const Proto& p : protos_) maxProto = std::max(maxProto, p.weight);
    for (double w : src.weights) maxSpectral = std::max(maxSpectral, w);

    ray_ = SourceRay();
    // The brightest ray of the source is drawn at full strength.
    ray_.origin.brightness = float(1 / (e.power_mW * maxSpectral * maxProto / W_));
    ray_.ray.lastElement = e.id;
    ray_.origin.source = e.id;
    ray_.origin.coherency = sourceCoherency(e);
    ray_.origin.unitTrace = hasUnitTrace(ray_.origin.coherency);
    current_ = &src;
    pending_ = int64_t(src.wavelengths.size()) * int64_t(protos_.size());
    cell_ = src.wavelengths.size();
    proto_ = 0;
    continuous_ = continuousSpectrum(e);
    // Every wavelength of the source shares its prototypes' places.
    const Surface& s = *src.surface;
    placed_.clear();
    for (const Proto& p : protos_) {
        const Vec2 d = p.dir.x * s.u + p.dir.y * s.v;
        const double len = length(d);
        const Vec2 dir = len > 0 ? Vec2{d.x / len, d.y / len} : Vec2{1, 0};
        placed_.push_back({s.origin + p.pos.x * s.u + p.pos.y * s.v, dir});
    }
}

void Emission::next(SourceRay& out) {
    while (pending_ == 0) open(sources_[--next_]);
    --pending_;
    if (proto_ == 0) {
        proto_ = protos_.size();
        --cell_;
    }
    --proto_;
    const Emitter& src = *current_;
    const Element& e = *src.surface->element;
    const size_t k = cell_, i = proto_;
    const Proto& p = protos_[i];

    out = ray_;
    Ray& ray = out.ray;
    RayOrigin& origin = out.origin;
    ray.wavelength = src.wavelengths[k];
    origin.weight = src.weights[k];
    origin.cell = continuous_ ? int32_t(k) : -1;
    ray.pos = placed_[i].pos;
    ray.dir = placed_[i].dir;
    ray.power = origin.startPower = e.power_mW * src.weights[k] * p.weight / W_;
    origin.rayIndex = int32_t(i);
    origin.group = p.group;
    ray.opl = p.opl;
    const uint64_t id = uint64_t(int64_t(e.id));
    ray.rayKey = mixKey(id, uint64_t(i), kEmitKeyStep);
    ray.pathKey = mixKey(id * 7919, uint64_t(int64_t(p.group)), kEmitKeyStep);
}

}  // namespace lf
