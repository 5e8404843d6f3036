#pragma once
#include <string>

namespace lf {

// Numbers for data files: a point as the decimal mark whatever the process
// locale, `decimals` digits after it.
std::string numText(double v, int decimals);

// One CSV field: quoted when it holds a comma, quote or line break. Text that
// a spreadsheet would run as a formula gets a leading apostrophe.
std::string csvText(const std::string& text);

}  // namespace lf
