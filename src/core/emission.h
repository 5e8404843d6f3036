#pragma once
#include <cstdint>
#include <vector>

#include "core/ray.h"
#include "core/scene.h"
#include "core/surfaces.h"
#include "core/trace.h"

namespace lf {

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
    size_t next_ = 0;                  // sources still to open, taken from the back
    std::vector<Proto> protos_;
    const Emitter* current_ = nullptr;  // the source being emitted
    int64_t pending_ = 0;              // its rays still to hand out
    double W_ = 0;
    SourceRay ray_;                    // the fields its rays share
};

}  // namespace lf
