#pragma once
#include <cstdint>
#include <vector>

#include "core/model/scene.h"
#include "core/trace/ray.h"
#include "core/trace/surfaces.h"
#include "core/trace/trace.h"

namespace lf {

// How far a laser's rays reach when they sample its tails, in 1/e² radii.
constexpr double kTailReach = 1.5;

// One emitted direction of a source, in the source's frame.
struct Proto {
    Vec2 pos, dir;
    double weight = 1;
    int32_t group = 0;
    double opl = 0;
};

void makeProtos(const Element& e, std::vector<Proto>& out);

// The source rays of a bench, handed out one at a time in the order the tracer
// takes them: the last ray of the last source first. Only one source's
// prototypes exist at a time, so a bench of millions of source rays costs no
// more memory than the rays the segment limit lets it trace.
class Emission {
public:
    // Books every emitting source's power and ray count in the result.
    void start(const Scene& scene, const std::vector<Surface>& surfaces, TraceResult& result);
    bool done() const { return next_ == 0 && pending_ == 0; }
    // The next source ray; call only while not done().
    void next(SourceRay& ray);

private:
    struct Emitter {
        const Surface* surface = nullptr;
        std::vector<double> wavelengths, weights;
    };
    void open(const Emitter& src);
    void samples(const Scene& scene, const Element& e, Emitter& src);

    std::vector<Emitter> sources_;
    size_t next_ = 0;  // sources still to open, taken from the back
    // A prototype placed on the bench: where its rays start and head.
    struct Placed {
        Vec2 pos, dir;
    };

    std::vector<Proto> protos_;
    std::vector<Placed> placed_;        // each prototype of the open source
    const Emitter* current_ = nullptr;  // the source being emitted
    int64_t pending_ = 0;               // its rays still to hand out
    size_t cell_ = 0, proto_ = 0;       // pending_ as cell * prototypes + prototype
    bool continuous_ = false;           // its rays carry their spectral cell
    double W_ = 0;
    SourceRay ray_;  // the fields its rays share
};

}  // namespace lf
