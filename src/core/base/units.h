#pragma once

// The bench's units: lengths in millimetres, angles in degrees. Conversions to
// the units people type and read, and to the radians the maths wants.
namespace lf {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMmPerInch = 25.4;
constexpr double kMmPerFoot = 304.8;

constexpr double radians(double deg) { return deg * kPi / 180.0; }
constexpr double degrees(double rad) { return rad * (180.0 / kPi); }

}  // namespace lf
