// lumenfold.SweepTable and Bench.sweep: a bench traced over a grid of values.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <Python.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "core/sweep/sweep.h"
#include "python/bindings.h"
#include "python/field_values.h"
#include "python/sweep_table.h"

// Call this with the interpreter lock held: it gives the lock up only around its waits and needs
// it back for the signal check. The worker thread runs without the lock, so `run` must not touch
// Python objects. The worker borrows `run` and `progress` by reference, so both ways out of this
// function first wait until it has finished.
lf::SweepTable runInterruptible(const std::function<lf::SweepTable(lf::SweepProgress&)>& run) {
    lf::SweepProgress progress;
    std::future<lf::SweepTable> done = std::async(std::launch::async, [&] { return run(progress); });
    for (;;) {
        {
            // The release covers the wait alone: its scope ends, and the lock is taken back,
            // before PyErr_CheckSignals runs. A run that finishes early ends the wait at once
            // instead of sitting out the 100 ms.
            py::gil_scoped_release released;
            if (done.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) break;
        }
        // A nonzero result means that a signal handler has raised, and its Python exception stays
        // set until it is thrown below.
        if (PyErr_CheckSignals() != 0) {
            // The flag only asks the worker to stop. It may still be using `progress`, so the
            // throw has to wait for it, again without the lock so that other Python threads can
            // run.
            progress.cancel = true;
            {
                py::gil_scoped_release released;
                done.wait();
            }
            throw py::error_already_set();
        }
    }
    // An exception thrown inside the run comes out here, on the calling thread with the lock held,
    // where pybind11 can turn it into a Python one.
    return done.get();
}

// Both spellings are brought to the text form so that lf::parseShard alone judges them: the pair
// (2, 8) becomes "2/8". None returns the default Shard without parsing.
lf::Shard shardOf(const py::handle& shard) {
    lf::Shard s;
    if (shard.is_none()) return s;
    std::string text;
    if (py::isinstance<py::str>(shard)) {
        text = shard.cast<std::string>();
    } else {
        const auto pair = shard.cast<std::pair<long long, long long>>();
        // Negative numbers are refused before the text is built, so the message shows the shard as
        // the caller wrote it.
        if (pair.first < 0 || pair.second < 0) valueError("the shard " + reprOf(shard) + " is negative");
        text = std::to_string(pair.first) + "/" + std::to_string(pair.second);
    }
    std::string error;
    if (!lf::parseShard(text, s, &error)) valueError(error);
    return s;
}

namespace {

// The first table supplies the columns, the grid size and the first point, and later ones add
// their rows to that copy, so the inputs stay unchanged. An empty list gives an empty table.
PySweepTable concatTables(const std::vector<PySweepTable>& parts) {
    PySweepTable out;
    if (parts.empty()) return out;
    out.table = parts.front().table;
    for (size_t i = 1; i < parts.size(); ++i) {
        const lf::SweepTable& t = parts[i].table;
        if (t.columns != out.table.columns) valueError("the tables have different columns");
        // The row count is that of everything joined so far. If the first table starts at 0 with
        // 100 rows, the second must start at 100, and if that has 100 rows too, the third must
        // start at 200.
        if (t.firstPoint != out.table.firstPoint + out.table.rows())
            valueError("the tables do not follow one another (a shard is missing or out of order)");
        // Cells are stored row after row, so with equal columns, appending one block to the other
        // appends whole rows.
        out.table.cells.insert(out.table.cells.end(), t.cells.begin(), t.cells.end());
        out.table.cancelled = out.table.cancelled || t.cancelled;
    }
    return out;
}

// All the input is checked before the worker starts, so a bad axis or shard raises at once and no
// tracing is done for it.
PySweepTable sweepBench(BenchObject& b, const std::vector<std::string>& vary, const py::handle& shard, int threads,
                        bool strict) {
    lf::Scene scene;
    lf::SweepOptions options;
    lf::SweepGrid grid;
    {
        // Scene and settings are copied within this scope and everything after works on the
        // copies, so the long run never reads the bench itself.
        Hold hold(b);
        scene = b.scene;
        options.settings = b.settings;
        options.interference = b.interference;
    }
    options.threads = threads;
    if (vary.empty()) valueError("a sweep varies at least one field");
    for (const std::string& text : vary) {
        lf::SweepAxis axis;
        std::string error;
        // The second call runs only if the text parsed, so only a complete axis is moved into the
        // grid, and `error` comes from whichever step failed. Axes join the grid in the order
        // given.
        if (!lf::parseSweepAxis(scene, text, axis, &error) || !lf::addSweepAxis(grid, std::move(axis), &error))
            valueError(error);
    }
    const lf::Shard part = shardOf(shard);
    std::string error;
    if (!lf::sweepFits(grid, part, &error)) valueError(error);
    // Capturing the locals by reference works because runInterruptible does not return or throw
    // before the worker is done with them.
    PySweepTable out{runInterruptible(
        [&](lf::SweepProgress& progress) { return lf::runSweep(scene, grid, part, options, &progress); })};
    // As the command line: each value brought into range is said once.
    for (const lf::SweepRepair& r : out.table.repairs) {
        const std::string text = lf::sweepRepairText(out.table, r);
        // Repairs are read from the finished table, so strict mode raises on the first one after
        // the sweep has run, and the table is dropped.
        if (strict) valueError(text + " (strict)");
        warn(text);
    }
    return out;
}

}  // namespace

// SweepTable is registered before Bench.sweep is defined, so that pybind11 can put its Python name
// in the method's signature.
void bindSweep(py::module_& m, BenchClass& bench) {
    py::class_<PySweepTable>(m, "SweepTable", "One row of figures per point of a sweep.")
        .def_property_readonly(
            "columns", [](const PySweepTable& t) { return t.table.columns; },
            "\"point\", each varied field as \"Name.field\" (the value stored), then each detector's figures as "
            "\"Detector.figure\".")
        .def_property_readonly("data", &PySweepTable::data, "The rows as a 2-D array, one column per name.")
        .def_property_readonly(
            "grid_points", [](const PySweepTable& t) { return t.table.gridPoints; },
            "Points in the whole grid, over all shards.")
        .def_property_readonly(
            "first_point", [](const PySweepTable& t) { return t.table.firstPoint; }, "The grid index of the first row.")
        .def_property_readonly(
            "cancelled", [](const PySweepTable& t) { return t.table.cancelled; },
            "Whether the run was stopped; rows not reached hold NaN figures.")
        .def("__len__", [](const PySweepTable& t) { return t.table.rows(); })
        .def("__getitem__", &PySweepTable::column, py::arg("column"))
        .def(
            "csv", [](const PySweepTable& t) { return lf::sweepCsv(t.table); },
            "As the command line writes it: only the first shard's starts with the header line.")
        .def(
            "json", [](const PySweepTable& t) { return lf::sweepJson(t.table); },
            "As the command line writes it: one document per shard.")
        .def_static("concat", &concatTables, py::arg("tables"), "Shards' tables, in order, as one.")
        .def(
            "to_pandas", [](const py::object& self) { return notebookHelper("sweep_frame")(self); },
            "The table as a pandas DataFrame with the same columns.")
        .def(
            "plot",
            [](const py::object& self, const py::object& x, const py::object& y, const py::object& ax) {
                // `self` is taken as a Python object so that the helper gets the very table the
                // caller holds. The helper is looked up at each call, not when the module is
                // bound.
                return notebookHelper("plot_sweep")(self, x, y, ax);
            },
            py::arg("x"), py::arg("y"), py::arg("ax") = py::none(),
            "Plots column y (a name or a list of names) against column x with matplotlib and returns the figure; "
            "on ax when given.")
        .def(
            "hist",
            [](const py::object& self, const py::object& columns, int bins, const py::object& ax) {
                return notebookHelper("plot_histograms")(self, columns, bins, ax);
            },
            py::arg("columns"), py::arg("bins") = 40, py::arg("ax") = py::none(),
            "Histograms of a column (a name or a list of names), such as a tolerance run's figures, with matplotlib; "
            "returns the figure, on ax (one Axes per column) when given.")
        .def("_repr_html_", [](const py::object& self) { return notebookHelper("sweep_html")(self); });

    bench.def("sweep", &sweepBench, py::arg("vary"), py::arg("shard") = py::none(), py::arg("threads") = 0,
              py::arg("strict") = false,
              "Traces every point of a grid such as [\"Mirror 1.angle=44:46:0.05\"]; shard=(i, N) runs one N-th. "
              "A grid value brought into range warns once (UserWarning), or with strict=True raises ValueError.");
}
