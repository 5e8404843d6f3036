#pragma once
#include <string>

// Typed lengths ("1/4 in", "25 mm", "1 ft + 2 in", "12 1/2 in", "1 ft 3 in"),
// shown lengths and power read-outs.

namespace lf {

// Parses text into millimetres; defaultUnitMm is what a bare number means.
// Leaves out unchanged and returns false when the text is not a length.
bool parseLength(const char* text, double defaultUnitMm, double& out);

// A power in mW as "1.500 W", "2.000 mW", "500.00 µW", "500.00 nW" or "0 mW".
std::string fmtPower(double mW);

// The unit a power of this size reads best in, and how many of it make a mW:
// W from 1000 mW, mW from 1, µW from 0.001, nW below.
struct PowerUnit {
    const char* name;
    double perMw;
};
PowerUnit powerUnit(double mW);

// Removes the minus sign of a printed figure that rounds to zero, so that
// "-0.0000 in" reads "0.0000 in". Only the figure at the start is looked at.
void dropNegativeZero(char* text);

// A length in the shown unit: "1.000 in" (3 decimals) or "25.40 mm" (2).
std::string fmtLen(double mm, bool inches);
// The same with the decimals chosen per unit.
std::string fmtLenD(double mm, bool inches, int decimalsIn, int decimalsMm);

// A number in fixed notation with `digits` significant digits but at most
// maxDecimals decimals, never with an exponent; "0" when it rounds to zero,
// "∞" when not finite.
std::string fmtNumber(double v, int digits, int maxDecimals = 9);
// The same without trailing zeros: "-45.5", "4.65757", "5".
std::string fmtShort(double v, int digits);

// A length read-out in the shown unit, scaled to its size so that it needs no
// exponent: below 0.1 mm in micrometres ("56.00 µm"), below 0.1 in in
// thousandths of an inch ("2.205 thou"); four significant digits; "0 mm" or
// "0 in" below a tenth of a nanometre, "∞" when not finite.
std::string fmtLength(double mm, bool inches);

// A radius of curvature: as fmtLength, but "∞ (flat)" beyond a million times
// the board (boardMm, its longer side), where the surface is flat in all but name.
std::string fmtRadius(double mm, bool inches, double boardMm);

}  // namespace lf
