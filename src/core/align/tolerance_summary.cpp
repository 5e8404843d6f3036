/*
 * Turns a table of tolerance runs into per-column statistics and a pass count. Rule text is first
 * parsed into a column, a comparison and a limit; the summary then looks those columns up in the
 * table, tests each run, and gathers the finite values of every column after the first. The text
 * and JSON writers only read the finished summary. Parsing and summarizing write their output
 * last, so a failure leaves the caller's object as it was.
 */
#include "core/align/tolerance_summary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/base/text_trim.h"
#include "core/model/archive.h"

namespace lf {

namespace {

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// A NaN compares false with everything, so a run lacking the figure fails whichever comparison the
// rule uses.
bool passes(double v, const PassRule& rule) {
    if (rule.op == "<") return v < rule.value;
    if (rule.op == "<=") return v <= rule.value;
    if (rule.op == ">") return v > rule.value;
    return rule.op == ">=" && v >= rule.value;
}

// Between the order statistics, as NumPy's percentile does by default.
double percentile(const std::vector<double>& sorted, double p) {
    // Needs at least one value, since size() - 1 wraps on an empty list. With five values, p = 5
    // gives at = 0.2, a fifth of the way from the first to the second.
    const double at = p / 100 * double(sorted.size() - 1);
    const size_t lo = size_t(std::floor(at));
    const size_t hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (at - double(lo)) * (sorted[hi] - sorted[lo]);
}

}  // namespace

bool parsePassRule(const std::string& text, PassRule& out, std::string* error) {
    const size_t at = text.find_first_of("<>");
    if (at == std::string::npos) return fail(error, "the rule \"" + text + "\" is not Detector.figure>value");
    PassRule rule;
    rule.column = trimmed(text.substr(0, at));
    // The equals sign must follow the bracket directly: ">=4.5" gives the operator ">=" and the
    // number "4.5".
    const bool orEqual = at + 1 < text.size() && text[at + 1] == '=';
    rule.op = text.substr(at, orEqual ? 2 : 1);
    const std::string number = trimmed(text.substr(at + rule.op.size()));
    const char* p = number.c_str();
    // The scan has to consume the whole number, so trailing text is refused, and so is NaN, which
    // no run could satisfy.
    if (rule.column.empty() || !scanDouble(p, rule.value) || *p != '\0' || std::isnan(rule.value))
        return fail(error, "the rule \"" + text + "\" is not Detector.figure>value");
    out = std::move(rule);
    return true;
}

bool summarizeTolerance(const SweepTable& table, const std::vector<PassRule>& rules, ToleranceSummary& out,
                        std::string* error) {
    std::vector<size_t> ruled;
    for (const PassRule& rule : rules) {
        const auto it = std::find(table.columns.begin(), table.columns.end(), rule.column);
        // The first column holds the run index, not a figure, so a rule on it is refused like an
        // unknown name.
        if (it == table.columns.end() || it == table.columns.begin())
            return fail(error, "the rule's column \"" + rule.column + "\" is not in the table");
        ruled.push_back(size_t(it - table.columns.begin()));
    }
    ToleranceSummary s;
    s.hasRules = !rules.empty();
    s.runs = table.rows();
    for (size_t r = 0; r < table.rows(); ++r) {
        bool ok = true;
        // Stops at the first broken rule; with no rules every run passes, which is why hasRules is
        // kept.
        for (size_t i = 0; i < rules.size() && ok; ++i) ok = passes(table.at(r, ruled[i]), rules[i]);
        s.passed += ok ? 1 : 0;
    }
    std::vector<double> values;
    for (size_t c = 1; c < table.columns.size(); ++c) {
        values.clear();
        // Infinities are left out as well as NaN, so a column's count can be below the number of
        // runs.
        for (size_t r = 0; r < table.rows(); ++r)
            if (std::isfinite(table.at(r, c))) values.push_back(table.at(r, c));
        ColumnSummary cs;
        cs.column = table.columns[c];
        cs.count = values.size();
        if (!values.empty()) {
            double sum = 0;
            for (double v : values) sum += v;
            cs.mean = sum / double(values.size());
            double squares = 0;
            for (double v : values) squares += (v - cs.mean) * (v - cs.mean);
            // Divides by n - 1, the sample deviation: 1, 2, 3 have squares summing to 2 and give
            // 1. A single value gives 0 instead of 0/0.
            cs.stdDev = values.size() > 1 ? std::sqrt(squares / double(values.size() - 1)) : 0;
            std::sort(values.begin(), values.end());
            cs.p5 = percentile(values, 5);
            cs.p50 = percentile(values, 50);
            cs.p95 = percentile(values, 95);
        }
        s.columns.push_back(cs);
    }
    out = std::move(s);
    return true;
}

std::string toleranceSummaryText(const ToleranceSummary& summary) {
    std::string out;
    char line[512];
    std::snprintf(line, sizeof line, "%-40s %8s %12s %12s %12s %12s %12s\n", "column", "runs", "mean", "std", "p5",
                  "p50", "p95");
    out += line;
    for (const ColumnSummary& c : summary.columns) {
        // A column without finite values prints zeros; its run count of 0 tells them from real
        // ones.
        std::snprintf(line, sizeof line, "%-40s %8llu %12.6g %12.6g %12.6g %12.6g %12.6g\n", c.column.c_str(),
                      static_cast<unsigned long long>(c.count), c.mean, c.stdDev, c.p5, c.p50, c.p95);
        out += line;
    }
    if (summary.hasRules) {
        std::snprintf(line, sizeof line, "Yield: %.2f %% (%llu of %llu runs pass)\n", 100 * summary.yield(),
                      static_cast<unsigned long long>(summary.passed), static_cast<unsigned long long>(summary.runs));
        out += line;
    }
    return out;
}

std::string toleranceSummaryJson(const ToleranceSummary& summary) {
    nlohmann::json columns = nlohmann::json::array();
    for (const ColumnSummary& c : summary.columns) {
        nlohmann::json j = {{"column", c.column}, {"runs", c.count}};
        // Statistics are omitted, not written as zeros, when the column has no finite value.
        if (c.count) j.update({{"mean", c.mean}, {"std", c.stdDev}, {"p5", c.p5}, {"p50", c.p50}, {"p95", c.p95}});
        columns.push_back(j);
    }
    nlohmann::json doc = {{"runs", summary.runs}, {"columns", columns}};
    // The yield is a fraction here but a percentage in the text: 45 of 60 runs give 0.75 and
    // "75.00 %".
    if (summary.hasRules) doc.update({{"passed", summary.passed}, {"yield", summary.yield()}});
    // Bytes that are not valid UTF-8, as a column name may hold, are replaced; the default handler
    // would throw.
    return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace lf
