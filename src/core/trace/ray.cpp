#include "core/trace/ray.h"

#include <cmath>

namespace lf {

namespace {

// A diagonal of +-1 with zeros of either sign elsewhere: what a tree of
// mirrors, lenses, gratings and plain splitters makes of the identity.
inline bool signDiagonal(const Jones& J) {
    return std::fabs(J.m[0].real()) == 1 && J.m[0].imag() == 0 && J.m[1] == 0.0 && J.m[2] == 0.0 &&
           std::fabs(J.m[3].real()) == 1 && J.m[3].imag() == 0;
}

}  // namespace

bool hasUnitTrace(const Coherency& C) {
    return C.xx + C.yy == 1 && std::isfinite(C.xy.real()) && std::isfinite(C.xy.imag());
}

Interaction::Interaction(const Ray& parent, const RayOrigin& origin, Vec2 hitPoint, double oplAtHit, int32_t elementId,
                         Vec2 u, Vec2 v, std::vector<Ray>& stack, TraceLog& log)
    : parent_(parent),
      origin_(origin),
      hit_(hitPoint),
      opl_(oplAtHit),
      elementId_(elementId),
      u_(u),
      v_(v),
      stack_(stack),
      log_(log) {}

void Interaction::spawn(Vec2 pos, Vec2 dirLocal, double power, int32_t branch, const Jones& J, double pathAdded,
                        double newIndex, int32_t lastElement, bool ghost) {
    if (!(power > 0)) return;

    // The element acts after everything before it: J' = J M.
    const Jones& M = parent_.jones;
    Jones Jp = M;
    // Lenses, gratings and plain passes leave the matrix as it is; mirrors
    // and splitters only scale its rows.
    if (J.m[1] == 0.0 && J.m[2] == 0.0) {
        if (!(J.m[0] == 1.0 && J.m[3] == 1.0)) {
            Jp.m[0] = J.m[0] * M.m[0];
            Jp.m[1] = J.m[0] * M.m[1];
            Jp.m[2] = J.m[3] * M.m[2];
            Jp.m[3] = J.m[3] * M.m[3];
        }
    } else {
        Jp.m[0] = J.m[0] * M.m[0] + J.m[1] * M.m[2];
        Jp.m[1] = J.m[0] * M.m[1] + J.m[1] * M.m[3];
        Jp.m[2] = J.m[2] * M.m[0] + J.m[3] * M.m[2];
        Jp.m[3] = J.m[2] * M.m[1] + J.m[3] * M.m[3];
    }
    // With Jp a diagonal of +-1, tr(Jp C Jp^H) sums xx, yy and zeros in the
    // order traceJCJ adds them, so it is exactly the coherency's trace.
    const double T = origin_.unitTrace && signDiagonal(Jp) ? 1.0 : traceJCJ(Jp, origin_.coherency, Jp).real();
    if (!(T > 1e-14)) return;

    stack_.push_back(parent_);
    Ray& c = stack_.back();
    const uint64_t e = uint64_t(int64_t(elementId_)) * 64 + uint64_t(int64_t(branch)) + 8;
    c.rayKey = mixKey(c.rayKey, e, kSpawnKeyStep);
    c.pathKey = mixKey(c.pathKey, e, kSpawnKeyStep);
    c.pos = pos;
    Vec2 d = u_ * dirLocal.x + v_ * dirLocal.y;
    const double len = length(d);
    c.dir = len > 0 ? Vec2{d.x / len, d.y / len} : Vec2{1, 0};
    c.power = power * T;
    if (T == 1) {
        c.jones = Jp;
    } else {
        const double norm = std::sqrt(T);
        for (int i = 0; i < 4; ++i) c.jones.m[i] = Jp.m[i] / norm;
    }
    c.opl = opl_ + pathAdded;
    if (newIndex > 0) c.index = newIndex;
    c.interactions = parent_.interactions + 1;
    c.lastElement = lastElement;
    if (ghost) c.ghost = true;
    childPower_ += c.power;
}

void Interaction::detect(double posAcross, double dirAcross) {
    DetHit h;
    h.pos = posAcross;
    h.wavelength = parent_.wavelength;
    h.power = parent_.power;
    h.source = origin_.source;
    h.cell = origin_.cell;
    h.rayKey = parent_.rayKey;
    h.powerPerWeight = parent_.power / origin_.weight;
    h.pathKey = parent_.pathKey;
    h.rayIndex = origin_.rayIndex;
    h.group = origin_.group;
    h.opl = opl_;
    h.oplSlope = parent_.index * dirAcross;
    h.jones = parent_.jones;
    log_.hits.push_back(h);
    log_.hitDetectors.push_back(elementId_);
    detected_ = true;
}

void Interaction::drawSegment(Vec2 a, Vec2 b, double power) {
    appendSegment(log_, a, b, parent_.wavelength, power, origin_.brightness, parent_.ghost);
}

}  // namespace lf
