#pragma once
#include <string>

#include "core/analysis/bench_analysis.h"
#include "core/model/scene.h"

namespace lf {

// The power budget and every detector's figures, for the command line.
std::string traceReportText(const Scene& scene, const BenchAnalysis& a);
std::string traceReportJson(const Scene& scene, const BenchAnalysis& a);

}  // namespace lf
