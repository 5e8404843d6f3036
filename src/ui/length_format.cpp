/*
 * Formats millimetre lengths as text in inches or millimetres, as `inches` selects, with fixed or
 * caller-chosen decimals. Dropping the sign comes after printing because rounding can create it:
 * -0.001 mm prints as -0.00 mm.
 */
#include <cstdio>

#include "app/app.h"
#include "core/units.h"
#include "ui/length_text.h"

std::string App::fmtLen(double mm) const {
    char buf[48];
    if (inches) std::snprintf(buf, sizeof buf, "%.3f in", mm / lf::kMmPerInch);
    else std::snprintf(buf, sizeof buf, "%.2f mm", mm);
    dropNegativeZero(buf);
    return buf;
}

std::string App::fmtLenD(double mm, int decimalsIn, int decimalsMm) const {
    char buf[48];
    if (inches) std::snprintf(buf, sizeof buf, "%.*f in", decimalsIn, mm / lf::kMmPerInch);
    else std::snprintf(buf, sizeof buf, "%.*f mm", decimalsMm, mm);
    dropNegativeZero(buf);
    return buf;
}
