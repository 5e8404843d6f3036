/*
 * Puts a detector's polarization figures into one phrase by testing cases in order: no valid
 * reading, hardly polarized, circular, linear, and elliptical for what is left.
 */
#include <cmath>
#include <cstdio>
#include <string>

#include "core/report/polarization_text.h"

namespace lf {

std::string describePolarization(const DetStats& s) {
    if (!s.polValid) return "-";
    if (s.dop < 0.05) return "Unpolarized";
    int percent = static_cast<int>(std::lround(s.dop * 100));
    char text[128];
    // s3 is measured against the polarized part, not the whole: with dop 0.5 an s3 of 0.48 exceeds
    // 0.475 and reads as circular, 50% polarized.
    if (std::fabs(s.s3) > 0.95 * s.dop)
        std::snprintf(text, sizeof text, "%s circular  (%d%% polarized)", s.s3 > 0 ? "Right" : "Left", percent);
    else if (std::fabs(s.ellipticity) < 3)
        std::snprintf(text, sizeof text, "Linear %.0f\u00b0  (%d%% polarized)", s.ellipseAngle, percent);
    else std::snprintf(text, sizeof text, "Elliptical, axis %.0f\u00b0  (%d%% polarized)", s.ellipseAngle, percent);
    return text;
}

}  // namespace lf
