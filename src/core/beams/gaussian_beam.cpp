#include "core/beams/gaussian_beam.h"

#include <algorithm>
#include <cmath>

#include "core/base/units.h"

namespace lf {

namespace {

constexpr double kMmPerNm = 1e-6;

}  // namespace

Abcd operator*(const Abcd& l, const Abcd& e) {
    return {l.A * e.A + l.B * e.C, l.A * e.B + l.B * e.D, l.C * e.A + l.D * e.C, l.C * e.B + l.D * e.D};
}

Abcd freeSpace(double length, double index) { return {1, length / index, 0, 1}; }

Abcd thinLens(double focal) { return {1, 0, std::isfinite(focal) && focal != 0 ? -1 / focal : 0, 1}; }

Abcd refractionTangential(double n1, double n2, double cosTheta1, double cosTheta2, double kappa) {
    const double power = (n2 * cosTheta2 - n1 * cosTheta1) * kappa;
    return {cosTheta2 / cosTheta1, 0, -power / (cosTheta1 * cosTheta2), cosTheta1 / cosTheta2};
}

Abcd refractionSagittal(double n1, double n2, double cosTheta1, double cosTheta2, double kappa) {
    return {1, 0, -(n2 * cosTheta2 - n1 * cosTheta1) * kappa, 1};
}

Abcd reflectionTangential(double index, double cosTheta, double kappa) {
    return {1, 0, -2 * index * kappa / cosTheta, 1};
}

Abcd reflectionSagittal(double index, double cosTheta, double kappa) {
    return {1, 0, -2 * index * kappa * cosTheta, 1};
}

Abcd anamorphic(double cosThetaIn, double cosThetaOut) {
    return {cosThetaOut / cosThetaIn, 0, 0, cosThetaIn / cosThetaOut};
}

BeamQ applyAbcd(const Abcd& m, BeamQ q) { return (m.A * q + m.B) / (m.C * q + m.D); }

double beamRadius(BeamQ q, double lambdaNm, double m2) {
    // 1/q̂ = n/R − i·M²·λ/(π·w²), the same in every medium.
    const double im = (1.0 / q).imag();
    return im < 0 ? std::sqrt(-m2 * lambdaNm * kMmPerNm / (kPi * im)) : INFINITY;
}

PlaneFigures planeFigures(BeamQ q, double lambdaNm, double m2, double index) {
    PlaneFigures f;
    f.radius = beamRadius(q, lambdaNm, m2);
    const double re = (1.0 / q).real();
    f.wavefrontRadius = re != 0 ? index / re : INFINITY;
    f.waistDistance = -index * q.real();
    f.rayleighRange = index * q.imag();
    f.waistRadius = std::sqrt(std::max(0.0, m2 * lambdaNm * kMmPerNm * q.imag() / kPi));
    f.gouyPhase = std::atan2(q.real(), q.imag());
    return f;
}

double rayleighRange(double waistRadius, double lambdaNm, double m2, double index) {
    return index * kPi * waistRadius * waistRadius / (m2 * lambdaNm * kMmPerNm);
}

BeamQ beamQ(double waistRadius, double ahead, double lambdaNm, double m2, double index) {
    return BeamQ(-ahead, rayleighRange(waistRadius, lambdaNm, m2, index)) / index;
}

LaserBeam laserBeam(const Element& laser, double lambdaNm) {
    LaserBeam b;
    b.wavelength = lambdaNm;
    const double lambda = lambdaNm * kMmPerNm;
    const double exitSq = laser.size * laser.size / 4;  // 1/e² radius at the exit, squared
    const double halfAngle = 0.0005 * laser.divergence_mrad;
    double ahead = std::isfinite(laser.waistPos) ? laser.waistPos : 0;

    // The exit radius holds the waist and the spread over the distance to it:
    // w_exit² = w0² + (z·θ/2)². Keep at least a tenth of the exit radius for the waist.
    const double reach = halfAngle > 0 ? std::sqrt(0.99 * exitSq) / halfAngle : INFINITY;
    if (std::fabs(ahead) > reach) {
        ahead = std::copysign(reach, ahead);
        b.waistMoved = true;
    }
    double w0 = std::sqrt(exitSq - ahead * ahead * halfAngle * halfAngle);
    b.m2 = kPi * w0 * halfAngle / lambda;
    if (!(b.m2 >= 1)) {
        // No beam spreads less than the diffraction limit: with M² = 1,
        // w_exit² = w0² + (z·λ/(π·w0))², whose larger root continues the waist at z = 0.
        b.m2 = 1;
        b.diffractionLimited = true;
        const double farthest = kPi * exitSq / (2 * lambda);
        if (std::fabs(ahead) > farthest) {
            ahead = std::copysign(farthest, ahead);
            b.waistMoved = true;
        }
        const double c = ahead * lambda / kPi;
        w0 = std::sqrt((exitSq + std::sqrt(std::max(0.0, exitSq * exitSq - 4 * c * c))) / 2);
    }
    b.waistRadius = w0;
    b.waistPos = ahead;
    b.rayleighRange = rayleighRange(w0, lambdaNm, b.m2, 1);
    b.divergence_mrad = 2000 * b.m2 * lambda / (kPi * w0);
    b.qExit = beamQ(w0, ahead, lambdaNm, b.m2, 1);
    return b;
}

double clippedFraction(double a, double offset, double cosTheta, double wT, double wS, bool round) {
    if (!(wT > 0 && wS > 0 && a > 0)) return a > 0 ? 0 : 1;
    cosTheta = std::max(std::fabs(cosTheta), 1e-6);
    if (!round) {
        // The slit's edges seen along the beam, a Gaussian between them.
        const double lo = (-a - offset) * cosTheta, hi = (a - offset) * cosTheta;
        const double passed = 0.5 * (std::erf(std::sqrt(2.0) * hi / wT) - std::erf(std::sqrt(2.0) * lo / wT));
        return std::clamp(1 - passed, 0.0, 1.0);
    }
    // Over the optic's face, y = a·sin φ and the chord across the bench is
    // 2a·cos φ; the passed power is the Gaussian of the bench plane weighted
    // by the share of each chord it fills across it. Only where the beam is
    // (six radii) counts, so narrow beams get every sample.
    const double reachY = 6 * wT / cosTheta;
    const double s0 = std::max(-1.0, (offset - reachY) / a), s1 = std::min(1.0, (offset + reachY) / a);
    if (!(s0 < s1)) return 1;
    const double phi0 = std::asin(s0), phi1 = std::asin(s1);
    const int n = 800;  // even, for Simpson's rule
    const double step = (phi1 - phi0) / n;
    auto passed = [&](double phi) {
        const double xi = (a * std::sin(phi) - offset) * cosTheta;
        const double g = std::sqrt(2 / kPi) / wT * std::exp(-2 * xi * xi / (wT * wT));
        return g * std::erf(std::sqrt(2.0) * a * std::cos(phi) / wS) * a * cosTheta * std::cos(phi);
    };
    double sum = passed(phi0) + passed(phi1);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * passed(phi0 + i * step);
    return std::clamp(1 - sum * step / 3, 0.0, 1.0);
}

}  // namespace lf
