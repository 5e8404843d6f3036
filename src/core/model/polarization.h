#pragma once
#include <complex>

#include "core/model/scene.h"

namespace lf {

using cplx = std::complex<double>;

// 2x2 complex matrix acting on (p, s) fields: x in the bench plane, y vertical.
// Row-major: m[0] m[1] / m[2] m[3].
struct Jones {
    cplx m[4] = {1, 0, 0, 1};
};

// Hermitian coherency matrix of a source; the y-x entry is conj(xy).
struct Coherency {
    double xx = 0.5, yy = 0.5;
    cplx xy = 0;
};

void mulJC(const Jones& J, const Coherency& C, cplx out[4]);
cplx traceJCJ(const Jones& J, const Coherency& C, const Jones& K);
Jones axisMatrix(double thetaDeg, cplx a, cplx b);
Coherency sourceCoherency(const Element& source);

}  // namespace lf
