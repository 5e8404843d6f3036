#pragma once
// The Gaussian beam of a laser as the complex beam parameter of ABCD optics,
// one for the plane of the bench (tangential) and one across it (sagittal).
#include <complex>

#include "core/model/scene.h"

namespace lf {

// The reduced beam parameter q/n, with q = z + i·zR measured from the waist
// in a medium of index n. Reduced, it is left alone by a flat interface and
// every transfer matrix below has determinant 1.
using BeamQ = std::complex<double>;

// Transfer matrix acting on (offset, n·angle).
struct Abcd {
    double A = 1, B = 0, C = 0, D = 1;
};

Abcd operator*(const Abcd& later, const Abcd& earlier);
Abcd freeSpace(double length, double index);
// A thin element of this focal length (in air); infinite for none.
Abcd thinLens(double focal);
// Refraction from n1 into n2 at a surface of curvature kappa (positive when
// its centre lies on the outgoing side), met at incidence angle θ1 and left
// at θ2: the tangential matrix carries the obliquity of a tilted surface.
Abcd refractionTangential(double n1, double n2, double cosTheta1, double cosTheta2, double kappa);
Abcd refractionSagittal(double n1, double n2, double cosTheta1, double cosTheta2, double kappa);
// Reflection in medium n at a surface of curvature kappa (positive when its
// centre lies on the side the beam comes from): focal length cosθ/(2κ) in
// the plane of incidence, 1/(2κ·cosθ) across it.
Abcd reflectionTangential(double index, double cosTheta, double kappa);
Abcd reflectionSagittal(double index, double cosTheta, double kappa);
// A grating or any face that turns the beam from θin to θout: the width in
// the plane scales by cosθout/cosθin and the divergence inversely.
Abcd anamorphic(double cosThetaIn, double cosThetaOut);

BeamQ applyAbcd(const Abcd& m, BeamQ q);

// The figures of one plane of a beam at one point; lengths in mm.
struct PlaneFigures {
    double radius = 0;         // 1/e² radius
    double waistDistance = 0;  // to the waist along the beam: positive ahead, negative behind
    double waistRadius = 0;
    double rayleighRange = 0;    // in the medium the beam is in
    double wavefrontRadius = 0;  // positive diverging, negative converging, infinite flat
    double gouyPhase = 0;        // radians, atan(z/zR) from the waist
};

// lambdaNm is the vacuum wavelength, m2 the beam quality M², index the medium's.
PlaneFigures planeFigures(BeamQ q, double lambdaNm, double m2, double index);
double beamRadius(BeamQ q, double lambdaNm, double m2);
// The reduced parameter of a beam whose waist of radius w0 lies `ahead` mm
// ahead, in a medium of index n.
BeamQ beamQ(double waistRadius, double ahead, double lambdaNm, double m2, double index);
// Rayleigh range zR = n·π·w0²/(M²·λ).
double rayleighRange(double waistRadius, double lambdaNm, double m2, double index);

// The beam of a laser source at one of its wavelengths, from its 1/e² exit
// diameter `size`, its full divergence and its waist position.
struct LaserBeam {
    double wavelength = 0;            // nm
    double m2 = 1;                    // beam quality M²
    double waistRadius = 0;           // mm
    double waistPos = 0;              // mm from the exit along the beam, as used
    double rayleighRange = 0;         // mm
    double divergence_mrad = 0;       // full far-field angle, as used
    bool diffractionLimited = false;  // the stated divergence was below the diffraction limit
    bool waistMoved = false;          // the stated waist position was out of the beam's reach
    BeamQ qExit;                      // at the exit, in air
};

LaserBeam laserBeam(const Element& laser, double lambdaNm);

// Share of a beam's power that a round optic of radius a misses. The beam
// (1/e² radii wT in the bench plane and wS across it) crosses the optic at
// `offset` mm from its centre along its face, at incidence cosθ; centred and
// square on, a round beam loses exp(−2a²/w²). A slit (round false) of
// half-width a clips in the bench plane only: 1 − erf(√2·a/w) centred.
double clippedFraction(double a, double offset, double cosTheta, double wT, double wS, bool round = true);

}  // namespace lf
