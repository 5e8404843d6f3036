#pragma once
#include <string>
#include <vector>

#include "core/check/bench_check.h"
#include "core/model/scene.h"

namespace lf {

// The bench check's findings for the command line: one line each (those
// marked expected last, and said so), or JSON.
std::string checkReportText(const std::vector<CheckItem>& items);
std::string checkReportJson(const Scene& scene, const std::vector<CheckItem>& items);

}  // namespace lf
