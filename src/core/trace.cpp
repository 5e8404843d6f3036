#include "core/trace.h"

#include <algorithm>
#include <cmath>

#include "core/ray.h"
#include "core/spectrum.h"
#include "core/surfaces.h"

namespace lf {

namespace {

// One emitted direction of a source, in the source's frame.
struct Proto {
    Vec2 pos, dir;
    double weight = 1;
    int32_t group = 0;
    double opl = 0;
};

struct WorldBox {
    double x0, y0, x1, y1;
};

Vec2 dirAt(double angleRad) { return {std::cos(angleRad), std::sin(angleRad)}; }

void pointProtos(const Element& e, int n, std::vector<Proto>& out) {
    if (e.spreadDeg >= 359.999) {
        for (int i = 0; i < n; ++i) out.push_back({{}, dirAt(2 * M_PI * i / n)});
    } else if (n == 1) {
        out.push_back({{}, {1, 0}});
    } else {
        const double spread = e.spreadDeg * M_PI / 180.0;
        for (int i = 0; i < n; ++i) out.push_back({{}, dirAt((double(i) / (n - 1) - 0.5) * spread)});
    }
}

void diffuseProtos(const Element& e, int n, std::vector<Proto>& out) {
    const int emitters = std::max(2, int(std::lround(std::sqrt(double(n)))));
    const int perEmitter = n / emitters;
    // Beyond 179 degrees the fan would graze the emitting surface.
    const double fan = e.spreadDeg > 179 ? 3.12413936106985 : e.spreadDeg * M_PI / 180.0;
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
    for (int j = 0; j < n; ++j) {
        const double w = e.rays < 2 ? 0 : double(j) / (n - 1) - 0.5;
        const double v = w * e.size;
        const double opl = e.divergence_mrad > 0 ? std::sqrt(v * v + R * R) - R : 0;
        // exp(-8 w^2): the outermost rays carry 1/e^2 of the centre.
        const double weight = gaussian ? std::exp(-8 * w * w) : 1;
        out.push_back({{0, v}, dirAt(w * theta), weight, 0, opl});
    }
}

void makeProtos(const Element& e, std::vector<Proto>& out) {
    out.clear();
    const int n = std::max(1, int(e.rays));
    switch (e.srcKind) {
        case SourceKind::Point: pointProtos(e, n, out); break;
        case SourceKind::DiffuseArea: diffuseProtos(e, n, out); break;
        case SourceKind::Laser: beamProtos(e, n, true, out); break;
        default: beamProtos(e, n, false, out); break;  // collimated
    }
}

void spectralSamples(const Scene& scene, const Element& e, std::vector<double>& wavelengths,
                     std::vector<double>& weights) {
    if (!continuousSpectrum(e)) {
        sourceSamples(e, wavelengths, weights);
        return;
    }
    // Dichroic band edges split the cells.
    SpectralCells cells = spectralCells(&scene, e);
    wavelengths = std::move(cells.mid);
    weights = std::move(cells.weight);
}

void emit(const Scene& scene, const Surface& s, std::vector<Proto>& protos, std::vector<Ray>& stack,
          TraceResult& result) {
    const Element& e = *s.element;
    std::vector<double> wavelengths, weights;
    spectralSamples(scene, e, wavelengths, weights);
    makeProtos(e, protos);

    double W = 0, maxProto = 0, maxSpectral = 0;
    for (const Proto& p : protos) {
        W += p.weight;
        maxProto = std::max(maxProto, p.weight);
    }
    if (W <= 0) return;
    for (double w : weights) maxSpectral = std::max(maxSpectral, w);
    // The brightest ray of the source is drawn at full strength.
    const float brightness = float(1 / (e.power_mW * maxSpectral * maxProto / W));
    const bool continuous = continuousSpectrum(e);

    Ray ray;
    ray.brightness = brightness;
    ray.lastElement = e.id;
    ray.source = e.id;
    ray.coherency = sourceCoherency(e);
    const uint64_t id = uint64_t(int64_t(e.id));
    for (size_t k = 0; k < wavelengths.size(); ++k) {
        ray.wavelength = wavelengths[k];
        ray.weight = weights[k];
        ray.cell = continuous ? int32_t(k) : -1;
        for (size_t i = 0; i < protos.size(); ++i) {
            const Proto& p = protos[i];
            ray.pos = s.origin + p.pos.x * s.u + p.pos.y * s.v;
            const Vec2 d = p.dir.x * s.u + p.dir.y * s.v;
            const double len = length(d);
            ray.dir = len > 0 ? Vec2{d.x / len, d.y / len} : Vec2{1, 0};
            ray.power = ray.startPower = e.power_mW * weights[k] * p.weight / W;
            ray.rayIndex = int32_t(i);
            ray.group = p.group;
            ray.opl = p.opl;
            ray.rayKey = mixKey(id, uint64_t(i), kEmitKeyStep);
            ray.pathKey = mixKey(id * 7919, uint64_t(int64_t(p.group)), kEmitKeyStep);
            stack.push_back(ray);
            ++result.sourceRays;
        }
    }
    result.emitted += e.power_mW;
}

WorldBox worldBox(const Scene& scene, const TraceSettings& settings, const std::vector<Surface>& surfaces) {
    const double m = settings.beyondBoard;
    WorldBox box{-m, -m, scene.boardWidth * 25.4 + m, scene.boardDepth * 25.4 + m};
    for (const Surface& s : surfaces) {
        box.x0 = std::min(box.x0, s.origin.x - 60);
        box.y0 = std::min(box.y0, s.origin.y - 60);
        box.x1 = std::max(box.x1, s.origin.x + 60);
        box.y1 = std::max(box.y1, s.origin.y + 60);
    }
    return box;
}

// Distance along the ray to the side of the box it heads for.
double distanceToBox(const WorldBox& box, Vec2 pos, Vec2 dir) {
    double o = INFINITY;
    if (dir.x != 0) o = std::min(o, ((dir.x > 0 ? box.x1 : box.x0) - pos.x) / dir.x);
    if (dir.y != 0) o = std::min(o, ((dir.y > 0 ? box.y1 : box.y0) - pos.y) / dir.y);
    return o;
}

}  // namespace

TraceResult trace(const Scene& scene, const TraceSettings& settings) {
    TraceResult result;

    std::vector<Surface> surfaces;
    surfaces.reserve(scene.elements.size());
    for (const Element& e : scene.elements) {
        surfaces.push_back(makeSurface(e));
        if (e.type == Detector) result.hits[e.id];
    }
    const WorldBox box = worldBox(scene, settings, surfaces);

    std::vector<Ray> stack;
    std::vector<Proto> protos;
    for (const Surface& s : surfaces) {
        if (s.element->type == Source && s.element->power_mW > 0) emit(scene, s, protos, stack, result);
    }

    // Room for a dozen or so runs per emitted ray, so that large benches do
    // not copy their segments over and over while the list grows.
    const int64_t expected = std::min<int64_t>(settings.segmentLimit, 16 * int64_t(result.sourceRays));
    result.segments.reserve(size_t(std::max<int64_t>(0, expected)));

    // Depth first: the newest ray is always traced next.
    Hit hit;
    while (!stack.empty()) {
        if (int64_t(result.segments.size()) >= settings.segmentLimit) {
            result.limitReached = true;
            break;
        }
        const Ray ray = stack.back();
        stack.pop_back();

        if (ray.interactions > settings.maxInteractions || ray.power < ray.startPower * settings.dropThreshold) {
            result.absorbed += ray.power;
            continue;
        }

        if (!nearestHit(surfaces, ray, hit)) {
            const double o = distanceToBox(box, ray.pos, ray.dir);
            if (0 < o && o < 1e29) {
                appendSegment(result, ray.pos, ray.pos + o * ray.dir, ray.wavelength, ray.power, ray.brightness);
            }
            result.leftBench += ray.power;
            continue;
        }

        const Surface& s = surfaces[hit.surface];
        const Vec2 H = ray.pos + hit.t * ray.dir;
        appendSegment(result, ray.pos, H, ray.wavelength, ray.power, ray.brightness);
        Interaction io(ray, H, ray.opl + ray.index * hit.t, s.element->id, s.u, s.v, stack, result);
        interact(s, hit, io);
        if (!io.detected()) result.absorbed += std::max(0.0, ray.power - io.childPower());
    }
    return result;
}

}  // namespace lf
