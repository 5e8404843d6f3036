/*
 * Turns an element's stored shape into the numbers needed to place, bound and name it. Stored
 * radii are magnitudes: lensCurvatures and mirrorCurvature add the sign that the shape implies,
 * and sag, focal and bounds calculations then work on curvatures, where a flat face is simply 0.
 * lensInfo builds thick-lens data on these, and elementOrigin uses that data to place a lens by a
 * nodal point. No state is kept between calls, so results follow the element's current fields;
 * solveLensForFocal alone modifies the element.
 */
#include "core/model/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/model/catalog.h"

namespace lf {

namespace {

// A radius below a micron stands for a curvature of 1e6 per mm.
double curvatureOf(double radius) { return radius < 1e-6 ? 1e6 : 1.0 / radius; }

// Lens power with glass index n (thick lens in air).
double lensPower(double c1, double c2, double t, double n) { return (n - 1) * ((c1 - c2) + (n - 1) * t * c1 * c2 / n); }

}  // namespace

// A positive curvature bends the rim towards +u, the direction of the element's angle. A biconvex
// lens with r1 = r2 = 50 therefore gives c1 = 0.02 and c2 = -0.02.
void lensCurvatures(const Element& e, double& c1, double& c2) {
    const double k1 = curvatureOf(e.r1), k2 = curvatureOf(e.r2);
    // A meniscus, also what sanitize makes of an unknown shape.
    c1 = k1;
    c2 = k2;
    switch (e.lShape) {
        case LensShape::Biconvex:
            c1 = k1;
            c2 = -k2;
            break;
        case LensShape::Biconcave:
            c1 = -k1;
            c2 = k2;
            break;
        case LensShape::PlanoConvex:
            c1 = k1;
            c2 = 0;
            break;
        case LensShape::PlanoConcave:
            c1 = -k1;
            c2 = 0;
            break;
        case LensShape::Meniscus: break;
    }
}

// The conic constant comes back through k. A concave mirror gets a positive curvature, so its rim
// reaches forward along the element's angle; a flat one returns 0 without reading roc.
double mirrorCurvature(const Element& e, double& k) {
    if (e.mShape == MirrorShape::Flat) {
        k = 0;
        return 0;
    }
    k = 0;  // a sphere, also what sanitize makes of an unknown shape
    switch (e.mShape) {
        case MirrorShape::Parabolic: k = -1; break;
        case MirrorShape::Hyperbolic:
        case MirrorShape::CustomConic: k = e.conic; break;
        case MirrorShape::Flat:
        case MirrorShape::Spherical: break;
    }
    const double c = curvatureOf(e.roc);
    return e.concave ? c : -c;
}

double conicSag(double c, double k, double r) {
    if (c == 0) return 0;
    // q falls below 0 once r passes the surface's reach: c = 0.1, k = 0 and r = 12 give q = -0.44
    // and a result of 14.4. Both forms equal c·r² at q = 0, so the value does not jump there.
    const double q = 1 - (1 + k) * c * c * r * r;
    // Beyond the surface's reach the value only keeps drawings and bounds finite.
    return q >= 0 ? c * r * r / (1 + std::sqrt(q)) : c * r * r;
}

LensInfo lensInfo(const Element& e, double wavelengthNm) {
    double c1, c2;
    lensCurvatures(e, c1, c2);
    const double t = e.thickness;
    const double n = lensIndex(e, wavelengthNm);
    const double P = lensPower(c1, c2, t, n);

    LensInfo info;
    // A lens with almost no power has no finite focal length, so the principal planes are put at
    // the vertices to keep positions finite.
    if (std::fabs(P) < 1e-12) {
        const double inf = std::numeric_limits<double>::infinity();
        info.efl = info.bfl = info.ffl = inf;
        info.frontPrincipal = -t / 2;
        info.rearPrincipal = t / 2;
    } else {
        const double f = 1 / P;
        // Principal planes measured from the front and rear vertex.
        const double h1 = -f * (n - 1) * t * c2 / n;
        // With r1 = r2 = 50 biconvex, t = 5 and n = 1.5, f is about 50.85, h1 about 1.69 and h2
        // about -1.69. Both bfl and ffl are then about 49.15, and the planes lie about 0.81 either
        // side of the centre.
        const double h2 = -f * (n - 1) * t * c1 / n;
        info.efl = f;
        info.bfl = f + h2;
        info.ffl = f - h1;
        info.frontPrincipal = h1 - t / 2;
        info.rearPrincipal = h2 + t / 2;
    }
    // Manual values replace only the nodal points; the principal planes stay computed. Otherwise
    // the two coincide, as they do for a lens in air.
    if (e.manualNodal) {
        info.frontNodal = e.nodal1;
        info.rearNodal = e.nodal2;
    } else {
        info.frontNodal = info.frontPrincipal;
        info.rearNodal = info.rearPrincipal;
    }
    const double s = e.size / 2;
    // Each sag shifts its face's rim along the axis. The same lens at size 25 loses about 1.59 at
    // each face, leaving 1.82 of its 5 mm.
    info.edgeThickness = t + conicSag(c2, 0, s) - conicSag(c1, 0, s);
    info.index = n;
    return info;
}

// Rescales the radii until the focal length at the d line matches the target's magnitude; the sign
// given by the caller is ignored because the shape decides it.
void solveLensForFocal(Element& e, double target) {
    if (e.type != ElemType::Lens || target == 0) return;
    target = std::fabs(target);
    if (e.lShape == LensShape::Biconcave || e.lShape == LensShape::PlanoConcave) {
        target = -target;
    } else if (e.lShape != LensShape::Biconvex && e.lShape != LensShape::PlanoConvex) {
        // A meniscus can have either sign of power, so it keeps the one it has now.
        if (lensInfo(e, kDLineNm).efl < 0) target = -target;
    }
    const double n = lensIndex(e, kDLineNm);
    for (int pass = 0; pass < 40; ++pass) {
        double c1, c2;
        lensCurvatures(e, c1, c2);
        const double P = lensPower(c1, c2, e.thickness, n);
        const double f = 1 / P;
        if (std::fabs(P) < 1e-12 || !std::isfinite(f) || f == 0) {
            // Without usable power there is no scale to compute; halving r1 alone changes the
            // balance of the two faces before the next pass.
            e.r1 *= 0.5;
            continue;
        }
        // Scaling both radii by s scales the focal length by about s.
        const double s = target * P;
        // A scale that is not positive would turn the stored radii negative.
        if (s <= 0) break;
        e.r1 *= s;
        e.r2 *= s;
        if (std::fabs(s - 1) < 1e-10) break;
    }
    // Clamping comes last, so a target that needs radii outside the limits ends with a different
    // focal length.
    sanitize(e);
}

// Piston moves the element along its own axis; 250 µm becomes 0.25 mm.
Vec2 pistonOffset(const Element& e) { return dirFromDeg(e.angle) * (e.piston_um * 0.001); }

Vec2 elementOrigin(const Element& e) {
    const Vec2 pos{e.x, e.y};
    if (e.type == ElemType::Lens && (e.anchor == LensAnchor::FrontNodal || e.anchor == LensAnchor::RearNodal)) {
        // Here x and y locate the nodal point, so the centre lies back by its offset: at -0.81 the
        // centre is 0.81 further along the axis. The fixed d line keeps the lens from moving with
        // wavelength.
        const LensInfo info = lensInfo(e, kDLineNm);
        const double d = e.anchor == LensAnchor::FrontNodal ? info.frontNodal : info.rearNodal;
        return pos - dirFromDeg(e.angle) * d + pistonOffset(e);
    }
    return pos + pistonOffset(e);
}

// Bounds are in the element's own frame, u along its axis and halfWidth across it, without piston
// or position. The starting values of ±1 serve the thin kinds that set nothing below.
void localBounds(const Element& e, double& uMin, double& uMax, double& halfWidth) {
    uMin = -1;
    uMax = 1;
    halfWidth = e.size / 2;
    switch (e.type) {
        case ElemType::Source:
            // A collimated body, also what sanitize makes of an unknown kind.
            uMin = -22;
            uMax = 0;
            halfWidth = e.size / 2 + 3;
            switch (e.srcKind) {
                case SourceKind::Point:
                    uMin = -5;
                    uMax = 5;
                    halfWidth = 5;
                    break;
                case SourceKind::DiffuseArea:
                    uMin = -4;
                    uMax = 0;
                    halfWidth = e.size / 2;
                    break;
                case SourceKind::Laser:
                    uMin = -40;
                    uMax = 0;
                    halfWidth = std::max(8.0, e.size / 2 + 2);
                    break;
                case SourceKind::Collimated: break;
            }
            break;
        case ElemType::Mirror: {
            double k;
            const double c = mirrorCurvature(e, k);
            const double s = c == 0 ? 0 : conicSag(c, k, e.size / 2);
            // The body extends 4 mm behind the surface. A concave sphere of roc 100 and size 50
            // spans from -4 to about 3.18, a convex one from about -7.18 to 0.
            uMin = std::min(0.0, s) - 4;
            uMax = std::max(0.0, s);
            break;
        }
        case ElemType::Lens: {
            double c1, c2;
            lensCurvatures(e, c1, c2);
            const double t = e.thickness, h = e.size / 2;
            // A face widens the bounds only where its rim lies outside its vertex, as on a concave
            // face; on a convex one the vertex is the limit.
            uMin = std::min(-t / 2, -t / 2 + conicSag(c1, 0, h));
            uMax = std::max(t / 2, t / 2 + conicSag(c2, 0, h));
            break;
        }
        case ElemType::Grating:
            if (e.gratingReflective) uMin = -4;
            break;
        case ElemType::BeamSplitter:
            if (e.cube) {
                uMin = -e.size / 2;
                uMax = e.size / 2;
            }
            break;
        case ElemType::Detector:
            uMin = -7;
            uMax = 0;
            halfWidth = e.size / 2 + 2;
            break;
        case ElemType::BeamBlock:
            uMin = -2;
            uMax = 2;
            break;
        case ElemType::Polarizer:
        case ElemType::WavePlate:
            uMin = -1.5;
            uMax = 1.5;
            break;
        case ElemType::Dichroic:
        case ElemType::Aperture: break;
    }
}

std::string describe(const Element& e) {
    switch (e.type) {
        case ElemType::Source:
            switch (e.srcKind) {
                case SourceKind::Point: return "Point source";
                case SourceKind::DiffuseArea: return "Diffuse area source";
                case SourceKind::Laser: return "Laser";
                case SourceKind::Collimated: break;
            }
            return "Collimated beam";  // also what sanitize makes of an unknown kind
        case ElemType::Mirror: {
            if (e.mShape == MirrorShape::Flat) return "Flat mirror";
            const char* shape = "spherical";
            if (e.mShape == MirrorShape::Parabolic) shape = "parabolic";
            else if (e.mShape == MirrorShape::Hyperbolic) shape = "hyperbolic";
            else if (e.mShape == MirrorShape::CustomConic) shape = "conic";
            return std::string(e.concave ? "Concave " : "Convex ") + shape + " mirror";
        }
        case ElemType::Lens:
            switch (e.lShape) {
                case LensShape::Biconvex: return "Biconvex lens";
                case LensShape::Biconcave: return "Biconcave lens";
                case LensShape::PlanoConvex: return "Plano-convex lens";
                case LensShape::PlanoConcave: return "Plano-concave lens";
                case LensShape::Meniscus: break;
            }
            return "Meniscus (convex-concave) lens";  // also what sanitize makes of an unknown shape
        case ElemType::Grating: return e.gratingReflective ? "Reflection grating" : "Transmission grating";
        case ElemType::BeamSplitter:
            if (e.polarizing) return e.cube ? "Polarizing beam splitter cube" : "Polarizing beam splitter plate";
            return e.cube ? "Cube beam splitter" : "Plate beam splitter";
        case ElemType::Dichroic: return "Dichroic mirror";
        case ElemType::Detector: return "Detector";
        case ElemType::Aperture: return "Aperture / slit";
        case ElemType::BeamBlock: return "Beam block";
        case ElemType::Polarizer: return "Linear polarizer";
        case ElemType::WavePlate:
            // The tolerance absorbs rounding only. Whole extra waves are not removed, so 1.25
            // waves is named a plain wave plate.
            if (std::fabs(e.retardWaves - 0.25) < 1e-9) return "Quarter-wave plate";
            if (std::fabs(e.retardWaves - 0.5) < 1e-9) return "Half-wave plate";
            return "Wave plate";
    }
    return "Element";  // a value no file should hold
}

}  // namespace lf
