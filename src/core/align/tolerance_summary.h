#pragma once
// What tolerance runs come to: each column's spread and the share of runs
// that pass the rules.
#include <string>
#include <vector>

#include "core/sweep/sweep.h"

namespace lf {

// "Detector 1.power_mW>4.5": a column, a comparison (<, <=, >, >=) and a number.
struct PassRule {
    std::string column;
    std::string op;
    double value = 0;
};
bool parsePassRule(const std::string& text, PassRule& out, std::string* error = nullptr);

struct ColumnSummary {
    std::string column;
    uint64_t count = 0;  // runs with a number in the column
    double mean = 0, stdDev = 0, p5 = 0, p50 = 0, p95 = 0;
};

struct ToleranceSummary {
    std::vector<ColumnSummary> columns;  // every column after "run"
    uint64_t runs = 0, passed = 0;       // a run missing a figure a rule reads fails
    bool hasRules = false;
    double yield() const { return runs ? double(passed) / double(runs) : 0; }
};

// False, with a reason, for a rule naming a column the table lacks.
bool summarizeTolerance(const SweepTable& table, const std::vector<PassRule>& rules, ToleranceSummary& out,
                        std::string* error = nullptr);

std::string toleranceSummaryText(const ToleranceSummary& summary);
std::string toleranceSummaryJson(const ToleranceSummary& summary);

}  // namespace lf
