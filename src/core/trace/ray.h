#pragma once
#include <cstdint>
#include <vector>

#include "core/base/vec2.h"
#include "core/model/polarization.h"
#include "core/trace/trace.h"

namespace lf {

// What every ray of one source ray's tree shares: set at emission, never
// changed by an interaction, so it stays out of the pending rays.
struct RayOrigin {
    double startPower = 0;
    double weight = 1;
    float brightness = 1;
    int32_t source = 0;
    int32_t cell = -1;
    int32_t rayIndex = 0, group = 0;
    Coherency coherency;
    // The coherency's trace is exactly 1 (and it is finite). Then a ray whose
    // Jones matrix is a diagonal of +-1 keeps its power through an element,
    // bit for bit, and the spawn rule need not work the trace out.
    bool unitTrace = false;
};

// Whether the coherency's trace is exactly 1 in floating point.
bool hasUnitTrace(const Coherency& C);

// One pending ray of a trace: only what a run or an interaction changes, so
// that pushing and popping it stays cheap.
struct Ray {
    Vec2 pos;
    Vec2 dir;
    double wavelength = 0;
    double power = 0;
    double index = 1;
    double opl = 0;
    uint64_t rayKey = 0, pathKey = 0;
    int32_t interactions = 0;
    int32_t lastElement = -1;
    Jones jones;
    bool ghost = false;  // light a glass face reflected, or what came of it
};

// A ray as a source emits it.
struct SourceRay {
    Ray ray;
    RayOrigin origin;
};

// Increments of the path-key mixing (the 64-bit golden ratio): one seeds a
// ray's keys at emission, the other marks every interaction.
constexpr uint64_t kEmitKeyStep = 0x9e3779b97f4a7c16ULL;
constexpr uint64_t kSpawnKeyStep = 0x9e3779b97f4a7c15ULL;

// Mixes a step into a path key (wrap-around 64-bit arithmetic).
inline uint64_t mixKey(uint64_t k, uint64_t e, uint64_t c) {
    return (k ^ (k * 64 + (k >> 2) + e + c)) * 0xbf58476d1ce4e5b9ULL;
}

// The budget figure a traced ray's power goes to.
enum class Account : uint8_t { Absorbed, LeftBench, OnDetectors };

// One popped ray as booked: the power it handed to one account, and how many
// segments and detector hits it added to the log.
struct RayStep {
    double power = 0;
    Account account = Account::Absorbed;
    uint8_t segments = 0;
    uint8_t hits = 0;
    bool ghost = false;  // the ray was a ghost
};

// What tracing writes, in tracing order, before it is joined into a result:
// ray trees traced apart can then be joined exactly as one trace would book them.
struct TraceLog {
    std::vector<Segment> segments;
    std::vector<DetHit> hits;
    std::vector<int32_t> hitDetectors;  // the detector id of each hit
    std::vector<RayStep> steps;

    void clear() {
        segments.clear();
        hits.clear();
        hitDetectors.clear();
        steps.clear();
    }
};

// Appends a drawn run with the ray's display power (its power on the
// source's brightness scale, capped at 1).
inline void appendSegment(TraceLog& log, Vec2 a, Vec2 b, double wavelength, double power, float brightness,
                          bool ghost) {
    const double shown = power * brightness;
    // Value-initialised, so that the padding after the flag is zero and
    // logs of the same runs compare equal byte for byte.
    Segment& s = log.segments.emplace_back();
    s.a = a;
    s.b = b;
    s.wavelength = float(wavelength);
    s.power = float(shown < 1 ? shown : 1);
    s.ghost = ghost;
}

// The outlet of one ray meeting one element: creates the children under the
// spawn rule (path keys, Jones normalisation, power), records detector hits
// and extra segments, and sums what it handed on.
class Interaction {
public:
    Interaction(const Ray& parent, const RayOrigin& origin, Vec2 hitPoint, double oplAtHit, int32_t elementId, Vec2 u,
                Vec2 v, std::vector<Ray>& stack, TraceLog& log);

    const Ray& parent() const { return parent_; }
    Vec2 hitPoint() const { return hit_; }

    // A child starting at pos, heading along dirLocal (element frame).
    // newIndex <= 0 keeps the parent's medium. A ghost child (light a glass
    // face reflected) makes a ghost tree; a ghost's children are ghosts.
    void spawn(Vec2 pos, Vec2 dirLocal, double power, int32_t branch, const Jones& J, double pathAdded = 0,
               double newIndex = 0, int32_t lastElement = -1, bool ghost = false);
    // The parent ends on a detector's sensitive face.
    void detect(double posAcross, double dirAcross);
    // An extra drawn run, such as the jump through an ideal lens.
    void drawSegment(Vec2 a, Vec2 b, double power);

    double childPower() const { return childPower_; }
    bool detected() const { return detected_; }

private:
    const Ray& parent_;
    const RayOrigin& origin_;
    Vec2 hit_;
    double opl_;
    int32_t elementId_;
    Vec2 u_, v_;
    std::vector<Ray>& stack_;
    TraceLog& log_;
    double childPower_ = 0;
    bool detected_ = false;
};

}  // namespace lf
