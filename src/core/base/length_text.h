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

// Removes the minus sign of a printed figure that rounds to zero, so that
// "-0.0000 in" reads "0.0000 in". Only the figure at the start is looked at.
void dropNegativeZero(char* text);

// A length in the shown unit: "1.000 in" (3 decimals) or "25.40 mm" (2).
std::string fmtLen(double mm, bool inches);
// The same with the decimals chosen per unit.
std::string fmtLenD(double mm, bool inches, int decimalsIn, int decimalsMm);

}  // namespace lf
