#pragma once
#include <string>

#include "core/base/vec2.h"
#include "core/model/scene.h"

namespace lf {

// Thick-lens data, lengths in mm along the lens axis from the lens centre.
struct LensInfo {
    double efl = 0;
    double bfl = 0;
    double ffl = 0;
    double frontPrincipal = 0;
    double rearPrincipal = 0;
    double frontNodal = 0;
    double rearNodal = 0;
    double edgeThickness = 0;
    double index = 1;
};

// The d line, at which lens data for placement, solving and display are taken.
constexpr double kDLineNm = 587.56;

void lensCurvatures(const Element& e, double& c1, double& c2);
double mirrorCurvature(const Element& e, double& k);
double conicSag(double c, double k, double r);
LensInfo lensInfo(const Element& e, double wavelengthNm);
void solveLensForFocal(Element& e, double targetEfl);
Vec2 pistonOffset(const Element& e);
Vec2 elementOrigin(const Element& e);
void localBounds(const Element& e, double& uMin, double& uMax, double& halfWidth);
std::string describe(const Element& e);

}  // namespace lf
