#pragma once
// The laws of optics the tracer, the panels and the examples share. Inline,
// since the tracer calls them for every ray that meets a lens or a grating.
#include <cmath>

#include "core/base/vec2.h"

namespace lf {

// Mirror reflection of the direction d at a surface of unit normal N.
inline Vec2 reflect(Vec2 d, Vec2 N) { return d - 2 * dot(d, N) * N; }

// Snell's law from index n1 into n2, for the unit direction d and the unit
// normal N on the side d comes from (d·N ≤ 0). False on total internal
// reflection, where no refracted ray exists.
inline bool refract(Vec2 d, Vec2 N, double n1, double n2, Vec2& out) {
    const double eta = n1 / n2;
    const double cosTheta = dot(d, N);
    const double q = 1 - eta * eta * (1 - cosTheta * cosTheta);
    if (q < 0) return false;
    out = eta * d + (-eta * cosTheta - std::sqrt(q)) * N;
    return true;
}

// Fresnel's equations at a lossless face from index n1 into n2, for light
// meeting it at cosThetaI: the field reflection coefficients for p (in the
// plane of incidence) and s, signed so that a perfect conductor gives the
// mirror's (+1, -1). Past the critical angle both reflect wholly.
struct FresnelR {
    double rp = 0, rs = 0;
    double Rp() const { return rp * rp; }
    double Rs() const { return rs * rs; }
};

inline FresnelR fresnel(double n1, double n2, double cosThetaI) {
    const double eta = n1 / n2;
    const double sin2T = eta * eta * (1 - cosThetaI * cosThetaI);
    if (sin2T >= 1) return {1, -1};
    const double cosThetaT = std::sqrt(1 - sin2T);
    return {(n2 * cosThetaI - n1 * cosThetaT) / (n2 * cosThetaI + n1 * cosThetaT),
            (n1 * cosThetaI - n2 * cosThetaT) / (n1 * cosThetaI + n2 * cosThetaT)};
}

// Grating equation: order m leaves at sin θm = sin θi + m·λ/Λ, Λ the groove
// period. The step m·λ/Λ is also the path the order gains per millimetre
// across the grating: m wavelengths per groove crossed.
inline double gratingSineStep(int order, double wavelengthNm, double linesPerMm) {
    return order * wavelengthNm * 1e-6 * linesPerMm;
}

// The direction order m leaves in, in the grating's frame (x along its axis,
// y along its face), for a ray arriving along d. A reflected order turns back
// to the side the ray came from, a transmitted one goes on. False when the
// order does not propagate (|sin θm| ≥ 1).
inline bool gratingOrder(Vec2 d, int order, double linesPerMm, double wavelengthNm, bool reflective, Vec2& out) {
    const double sinTheta = d.y + gratingSineStep(order, wavelengthNm, linesPerMm);
    if (std::fabs(sinTheta) >= 1) return false;
    const double cosTheta = std::sqrt(1 - sinTheta * sinTheta);
    const double side = d.x >= 0 ? 1 : -1;
    out = {reflective ? -side * cosTheta : side * cosTheta, sinTheta};
    return true;
}

}  // namespace lf
