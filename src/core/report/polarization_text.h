#pragma once
#include <string>

#include "core/analysis/detector.h"

namespace lf {

// The polarization a detector receives in words: "Linear 45°  (98% polarized)".
std::string describePolarization(const DetStats& s);

}  // namespace lf
