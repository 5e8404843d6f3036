/*
 * Builds coherency matrices for sources and Jones matrices for elements with a turned axis, then
 * multiplies them: mulJC gives J C, and traceJCJ uses it to get the trace of J C K^H.
 */
#include "core/model/polarization.h"
#include "core/base/units.h"

#include <cmath>

namespace lf {

void mulJC(const Jones& J, const Coherency& C, cplx out[4]) {
    const cplx c00 = C.xx, c01 = C.xy, c10 = std::conj(C.xy), c11 = C.yy;
    out[0] = J.m[0] * c00 + J.m[1] * c10;
    out[1] = J.m[0] * c01 + J.m[1] * c11;
    out[2] = J.m[2] * c00 + J.m[3] * c10;
    out[3] = J.m[2] * c01 + J.m[3] * c11;
}

cplx traceJCJ(const Jones& J, const Coherency& C, const Jones& K) {
    cplx jc[4];
    mulJC(J, C, jc);
    // trace(A K^H) = sum over i, j of A_ij conj(K_ij)
    return jc[0] * std::conj(K.m[0]) + jc[1] * std::conj(K.m[1]) + jc[2] * std::conj(K.m[2]) +
           jc[3] * std::conj(K.m[3]);
}

Jones axisMatrix(double thetaDeg, cplx a, cplx b) {
    const double th = radians(thetaDeg);
    const double c = std::cos(th), s = std::sin(th);
    Jones J;
    // The rotated form of diag(a, b): a acts along the axis and b across it. At 0 degrees this is
    // diag(a, b), at 90 degrees diag(b, a).
    J.m[0] = a * (c * c) + b * (s * s);
    J.m[1] = (a - b) * (c * s);
    J.m[2] = J.m[1];
    J.m[3] = a * (s * s) + b * (c * c);
    return J;
}

Coherency sourceCoherency(const Element& source) {
    Coherency C;  // unpolarized
    switch (source.polKind) {
        case PolKind::Linear: {
            const double th = radians(source.polAngle);
            const double c = std::cos(th), s = std::sin(th);
            C.xx = c * c;
            C.yy = s * s;
            C.xy = c * s;
            break;
        }
        // xx and yy keep their 0.5, so the trace stays 1, and |xy| = 0.5 makes the determinant 0:
        // fully polarized.
        case PolKind::RightCircular: C.xy = cplx(0, -0.5); break;
        case PolKind::LeftCircular: C.xy = cplx(0, 0.5); break;
        case PolKind::Unpolarized: break;
    }
    return C;
}

}  // namespace lf
