/*
 * Checks that the text report prints a very weak received power as a plain decimal, by dimming an
 * example's sources, analyzing it and searching the resulting line.
 */
#include "core/report/trace_report.h"

#include <gtest/gtest.h>

#include <string>

#include "core/analysis/bench_analysis.h"
#include "core/model/examples.h"

// Guards the command line's detector lines against "%g" exponents on faint light.
TEST(TraceReport, FaintPowerReadsWithoutAnExponent) {
    lf::Scene scene = lf::makeExample(lf::ExampleId::BeamExpander);
    for (lf::Element& e : scene.elements)
        if (e.type == lf::ElemType::Source) e.power_mW = 2e-5;
    const lf::BenchAnalysis analysis = lf::analyzeBench(scene, lf::TraceSettings{}, false);
    const std::string text = lf::traceReportText(scene, analysis);
    const size_t at = text.find("Power received");
    ASSERT_NE(at, std::string::npos) << text;
    // Cuts out this one line, so an "e-" elsewhere in the report cannot fail the check.
    const std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_EQ(line.find("e-"), std::string::npos) << line;
    EXPECT_NE(line.find("0.0000"), std::string::npos) << line;
}
