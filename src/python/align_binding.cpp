// Bench.sensitivity, Bench.aim, Bench.walk and Bench.tolerance: what to align
// most carefully, mirrors aimed at targets, and runs with mount tolerances.
#include <pybind11/stl.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/align/aim.h"
#include "core/align/sensitivity.h"
#include "core/align/tolerance.h"
#include "core/align/tolerance_summary.h"
#include "python/bindings.h"
#include "python/sweep_table.h"

namespace {

// NaN and the infinities become None, so that Python callers can test for a missing number instead
// of computing on with it.
py::object finite(double v) { return std::isfinite(v) ? py::object(py::float_(v)) : py::object(py::none()); }

// Copies the scene and settings while the Hold lasts, then computes from those copies alone, so
// the bench itself is not read during the long part.
py::dict sensitivityOf(BenchObject& b, const std::string& detector, const std::string& figure, double by) {
    lf::SensitivityOptions options;
    lf::Scene scene;
    {
        Hold hold(b);
        scene = b.scene;
        options.settings = b.settings;
        options.interference = b.interference;
    }
    // Written as a negated comparison because NaN fails every comparison: `by <= 0` would let it
    // through. Infinity passes the first test and is caught by the second.
    if (!(by > 0) || !std::isfinite(by)) valueError("by takes a change greater than 0");
    options.by = by;
    lf::SensitivityTable table;
    std::string error;
    bool ok;
    {
        // Nothing in this block may touch a Python object. A failure is therefore only noted in
        // `ok` and `error`, and raised below once the lock is held again.
        py::gil_scoped_release released;
        ok = lf::sensitivityTable(scene, detector, figure, options, table, &error);
    }
    if (!ok) valueError(error);
    py::list rows;
    for (const lf::SensitivityRow& row : table.rows) {
        py::dict r;
        r["element"] = row.element;
        r["motion"] = lf::motionName(row.motion);
        r["unit"] = lf::motionUnit(row.motion);
        r["slope"] = finite(row.slope);
        r["effect"] = finite(row.effect);
        r["needed"] = finite(row.needed);
        r["text"] = lf::sensitivityRowText(table, row);
        rows.append(r);
    }
    py::dict out;
    out["detector"] = table.detector;
    // The figure is reached through a pointer in the table, so these lines must stay behind the
    // check of `ok`.
    out["figure"] = table.figure->name;
    out["unit"] = table.figure->unit;
    out["value"] = table.value;
    out["by"] = table.by;
    out["rows"] = rows;
    return out;
}

// A target: an element by name or id, or a point (x, y) in mm.
lf::Vec2 targetOf(const lf::Scene& scene, const py::handle& at) {
    // An id goes through its decimal text, so one parser serves both kinds: the int 7 and the
    // string "7" reach it alike.
    if (py::isinstance<py::str>(at) || py::isinstance<py::int_>(at)) {
        lf::Vec2 p;
        std::string error;
        if (!lf::parseAimTarget(scene, py::str(at).cast<std::string>(), p, &error)) valueError(error);
        return p;
    }
    // Whatever is neither text nor an int must convert to two numbers, as (120, 45.5) does; a
    // failed conversion becomes a ValueError that shows the argument.
    try {
        const auto xy = at.cast<std::pair<double, double>>();
        return {xy.first, xy.second};
    } catch (const py::cast_error&) {
        valueError("a target is an element's name or id, or a point (x, y) in mm, not " + reprOf(at));
    }
}

// Unlike sensitivityOf, this works on the bench's own scene, so the Hold spans the whole call,
// from looking up the target to turning the element.
void aimBench(BenchObject& b, const std::string& reflector, const py::handle& at) {
    Hold hold(b);
    const lf::Vec2 target = targetOf(b.scene, at);
    std::string error;
    if (!lf::aimElement(b.scene, reflector, target, b.settings, &error)) valueError(error);
}

void walkBench(BenchObject& b, const std::string& first, const std::string& second, const py::handle& at) {
    Hold hold(b);
    // Taken as plain objects rather than pairs, so the two targets may differ in kind, as in
    // at=("Iris", (200, 50)).
    const auto targets = at.cast<std::vector<py::object>>();
    if (targets.size() != 2) valueError("walking the beam takes two targets");
    // Both targets are resolved before anything turns, so a bad second one raises with the scene
    // as it was.
    const lf::Vec2 t1 = targetOf(b.scene, targets[0]), t2 = targetOf(b.scene, targets[1]);
    std::string error;
    if (!lf::walkBeam(b.scene, first, second, t1, t2, b.settings, &error)) valueError(error);
}

// Checks every argument against a copy of the scene before the first run is traced, so bad input
// fails at once and not midway through a long sweep.
PySweepTable toleranceRuns(BenchObject& b, const std::vector<std::string>& tol, uint64_t runs, uint64_t seed,
                           const py::handle& shard, int threads) {
    lf::Scene scene;
    lf::SweepOptions options;
    {
        Hold hold(b);
        scene = b.scene;
        options.settings = b.settings;
        options.interference = b.interference;
    }
    options.threads = threads;
    if (tol.empty()) valueError("tolerance runs take at least one tolerance");
    if (runs == 0 || runs > lf::kMaxToleranceRuns)
        valueError("runs takes a whole number from 1 to " + std::to_string(lf::kMaxToleranceRuns));
    std::vector<lf::Tolerance> tolerances;
    std::string error;
    for (const std::string& text : tol) {
        lf::Tolerance tolerance;
        if (!lf::parseTolerance(text, tolerance, &error)) valueError(error);
        tolerances.push_back(tolerance);
    }
    std::vector<lf::ToleranceField> fields;
    // Parsing looked at each text alone; this step needs the scene, to turn the tolerances into
    // the fields they stand for there.
    if (!lf::resolveTolerances(scene, tolerances, fields, &error)) valueError(error);
    const lf::Shard part = shardOf(shard);
    const lf::PointRange range = lf::shardPoints(runs, part);
    // The limit applies to this shard's share, not to `runs`: a range from 200 to 300 counts as
    // 100 however many runs the whole has.
    if (range.end - range.first > lf::kMaxRunPoints)
        valueError("more than " + std::to_string(lf::kMaxRunPoints) + " runs need a shard");
    // The lambda borrows this function's locals by reference, so it has to finish before the
    // function returns. It passes the full run count and the shard rather than the range computed
    // above.
    return PySweepTable{runInterruptible([&](lf::SweepProgress& progress) {
        return lf::runTolerance(scene, fields, runs, seed, part, options, &progress);
    })};
}

py::dict summaryOf(const PySweepTable& t, const std::vector<std::string>& passes) {
    std::vector<lf::PassRule> rules;
    std::string error;
    for (const std::string& text : passes) {
        lf::PassRule rule;
        // Rules are parsed in the order given, and the first bad one raises before anything is
        // summarized.
        if (!lf::parsePassRule(text, rule, &error)) valueError(error);
        rules.push_back(rule);
    }
    lf::ToleranceSummary s;
    if (!lf::summarizeTolerance(t.table, rules, s, &error)) valueError(error);
    py::dict columns;
    for (const lf::ColumnSummary& c : s.columns) {
        py::dict d;
        d["runs"] = c.count;
        // A column without counted runs has no statistics, so it reports None beside runs = 0
        // rather than a number that looks measured.
        d["mean"] = c.count ? finite(c.mean) : py::none();
        d["std"] = c.count ? finite(c.stdDev) : py::none();
        d["p5"] = c.count ? finite(c.p5) : py::none();
        d["p50"] = c.count ? finite(c.p50) : py::none();
        d["p95"] = c.count ? finite(c.p95) : py::none();
        columns[py::str(c.column)] = d;
    }
    py::dict out;
    out["runs"] = s.runs;
    out["columns"] = columns;
    // None says that no rules were given, which differs from 0, where rules were given and no run
    // passed. The casts to py::object give both branches of the conditional a common type.
    out["passed"] = s.hasRules ? py::object(py::int_(s.passed)) : py::none();
    out["yield"] = s.hasRules ? py::object(py::float_(s.yield())) : py::none();
    return out;
}

}  // namespace

// The functions bound on `bench` take a BenchObject first, which pybind11 fills with self, so
// Python callers pass only the arguments named here.
void bindAlign(py::module_& m, BenchClass& bench) {
    bench.def("sensitivity", &sensitivityOf, py::arg("detector"), py::arg("figure") = "centroid", py::arg("by") = 0.1,
              "How much each element's angle (per mrad) and its position along and across its axis (per mm) move "
              "one figure of a detector, most effect first: a dict with the figure's value and its rows, each with "
              "the slope, the effect of a typical mount error and the turn or shift that moves the figure by `by`.");
    // Arguments after kw_only must be named, so a call reads aim("M1", at=(100, 50)).
    bench.def("aim", &aimBench, py::arg("reflector"), py::kw_only(), py::arg("at"),
              "Turns a mirror, grating or splitter so that the laser beam leaving it (with no laser, a lamp's or "
              "beam source's chief ray) meets `at` (an element's name or id, or a point (x, y) in mm); "
              "ValueError, with the bench unchanged, when no angle does.");
    bench.def("walk", &walkBench, py::arg("first"), py::arg("second"), py::kw_only(), py::arg("at"),
              "Turns two reflectors the beam meets in turn so that it passes two targets, at=(first, second).");
    bench.def("tolerance", &toleranceRuns, py::arg("tol"), py::arg("runs") = 1000, py::arg("seed") = 1,
              py::arg("shard") = py::none(), py::arg("threads") = 0,
              "Traces `runs` runs, each with every toleranced field (\"Mirror*.angle=0.5mrad\", "
              "\"*.x=uniform:0.1mm\") drawn about its value: a SweepTable whose first column is \"run\". The same "
              "seed gives the same rows on any threads and over any shards, which SweepTable.concat joins.");
    // A function of the module, not a method: it needs only a finished table and no bench.
    // pybind11 converts the empty default list once, when this definition runs.
    m.def("tolerance_summary", &summaryOf, py::arg("table"), py::arg("passes") = std::vector<std::string>{},
          "Each column's runs, mean, std and 5/50/95 percentiles, and the yield against rules such as "
          "\"Detector 1.power_mW>4.5\" (a run passes when it passes them all).");
}
