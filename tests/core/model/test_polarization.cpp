/*
 * Checks 2x2 polarization arithmetic against values worked out by hand. A light state is a
 * Hermitian matrix kept as real xx and yy plus complex xy; optical parts are Jones matrices that
 * axisMatrix builds from an axis angle and two amplitudes. The tests go from source states and
 * single matrices to products, then to physical results for a polarizer and a quarter-wave plate,
 * where the trace of J C J^H is the power that gets through.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/model/polarization.h"
#include "support/builders.h"

using namespace lf;
using namespace lf::testing;

namespace {

const cplx kI(0, 1);

Coherency coherencyOf(PolKind kind, double angle = 0) {
    Element e = ofType(ElemType::Source);
    e.polKind = kind;
    e.polAngle = angle;
    return sourceCoherency(e);
}

// The state after J, as the full matrix J C J^H.
void propagate(const Jones& J, const Coherency& C, cplx out[4]) {
    // J C needs its own buffer, since each entry of out reads both entries of one of its rows.
    cplx jc[4];
    mulJC(J, C, jc);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            out[i * 2 + j] = jc[i * 2] * std::conj(J.m[j * 2]) + jc[i * 2 + 1] * std::conj(J.m[j * 2 + 1]);
}

}  // namespace

TEST(Polarization, SourceCoherencies) {
    struct Case {
        const char* name;
        PolKind kind;
        // Angles are in degrees. Linear light at angle a has xx = cos^2 a, yy = sin^2 a and xy =
        // cos a sin a, so 30 gives 0.75, 0.25 and about 0.433.
        double angle, xx, yy;
        cplx xy;
    } cases[] = {
        {"unpolarized", PolKind::Unpolarized, 0, 0.5, 0.5, 0},
        {"unknown kind", PolKind(7), 0, 0.5, 0.5, 0},
        {"linear 0", PolKind::Linear, 0, 1, 0, 0},
        {"linear 90", PolKind::Linear, 90, 0, 1, 0},
        {"linear 30", PolKind::Linear, 30, 0.75, 0.25, std::sqrt(3.0) / 4},
        {"right circular", PolKind::RightCircular, 0, 0.5, 0.5, cplx(0, -0.5)},
        {"left circular", PolKind::LeftCircular, 0, 0.5, 0.5, cplx(0, 0.5)},
    };
    const Jones I;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Coherency C = coherencyOf(c.kind, c.angle);
        EXPECT_NEAR(C.xx, c.xx, 1e-15);
        EXPECT_NEAR(C.yy, c.yy, 1e-15);
        EXPECT_NEAR(std::abs(C.xy - c.xy), 0, 1e-15);
        // A default Jones acts as the identity, so this trace is xx + yy, the unit power of the
        // source.
        const cplx T = traceJCJ(I, C, I);
        EXPECT_NEAR(T.real(), 1, 1e-15);
        EXPECT_NEAR(T.imag(), 0, 1e-15);
    }
}

TEST(Polarization, AxisMatrixEntries) {
    struct Case {
        double theta;
        // With amplitudes 1 and 0 the matrix projects onto the axis: cos^2, cos sin and sin^2.
        // Going from 45 to -45 flips only the sign of m01, and 180 is the same axis as 0.
        cplx m00, m01, m11;
    } cases[] = {{0, 1, 0, 0}, {90, 0, 0, 1}, {45, 0.5, 0.5, 0.5}, {-45, 0.5, -0.5, 0.5}, {180, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("theta " + std::to_string(c.theta));
        const Jones J = axisMatrix(c.theta, 1, 0);
        EXPECT_NEAR(std::abs(J.m[0] - c.m00), 0, 1e-15);
        EXPECT_NEAR(std::abs(J.m[1] - c.m01), 0, 1e-15);
        EXPECT_NEAR(std::abs(J.m[2] - c.m01), 0, 1e-15);
        EXPECT_NEAR(std::abs(J.m[3] - c.m11), 0, 1e-15);
    }
}

TEST(Polarization, MulJCMatchesTheFullProduct) {
    Jones J;
    J.m[0] = cplx(1, 2);
    J.m[1] = cplx(-0.5, 0.25);
    J.m[2] = cplx(0, -1);
    J.m[3] = cplx(3, 0.5);
    Coherency C;
    C.xx = 0.3;
    C.yy = 0.7;
    C.xy = cplx(0.1, -0.2);
    const cplx c[4] = {C.xx, C.xy, std::conj(C.xy), C.yy};
    cplx out[4];
    mulJC(J, C, out);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const cplx want = J.m[i * 2] * c[j] + J.m[i * 2 + 1] * c[2 + j];
            EXPECT_NEAR(std::abs(out[i * 2 + j] - want), 0, 1e-15) << "entry " << i << j;
        }
    // trace(J C K^H) is the conjugate of trace(K C J^H).
    const Jones K = axisMatrix(20, cplx(0.3, 0.1), kI);
    EXPECT_NEAR(std::abs(traceJCJ(J, C, K) - std::conj(traceJCJ(K, C, J))), 0, 1e-14);
}

TEST(Polarization, TransmissionThroughAPolarizer) {
    const Coherency unpolarized = coherencyOf(PolKind::Unpolarized);
    for (double theta : {0.0, 17.0, 45.0, 90.0, 133.0, -60.0}) {
        const Jones J = axisMatrix(theta, 1, 0);
        EXPECT_NEAR(traceJCJ(J, unpolarized, J).real(), 0.5, 1e-15) << "theta " << theta;
        // Malus: cos^2 of the angle between the light and the axis.
        const Coherency horizontal = coherencyOf(PolKind::Linear, 0);
        const double c = std::cos(theta * M_PI / 180);
        EXPECT_NEAR(traceJCJ(J, horizontal, J).real(), c * c, 1e-15) << "theta " << theta;
    }
    const Jones crossed = axisMatrix(90, 1, 0);
    // The cosine of 90 degrees comes out near 6e-17 in doubles, so the leak is about 4e-33 and not
    // exactly zero.
    EXPECT_LE(traceJCJ(crossed, coherencyOf(PolKind::Linear, 0), crossed).real(), 1e-30);
}

TEST(Polarization, QuarterWavePlateTurnsCircularIntoLinear) {
    const Jones qwp = axisMatrix(45, 1, kI);
    for (PolKind kind : {PolKind::RightCircular, PolKind::LeftCircular}) {
        SCOPED_TRACE("kind " + std::to_string(int(kind)));
        cplx out[4];
        // Right circular light ends with xx = 1, yy = 0 and left circular light with xx = 0, yy =
        // 1, both with xy = 0: the two hands come out linear and crossed.
        propagate(qwp, coherencyOf(kind), out);
        // Fully polarized with no circular part: |xy| = sqrt(xx yy), Im xy = 0.
        EXPECT_NEAR(out[0].real() + out[3].real(), 1, 1e-14);
        EXPECT_NEAR(out[1].imag(), 0, 1e-14);
        EXPECT_NEAR(std::norm(out[1]), out[0].real() * out[3].real(), 1e-14);
    }
}
