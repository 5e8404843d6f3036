#pragma once
// A table of figures as Python sees it: a sweep's, or tolerance runs'.
#include <pybind11/numpy.h>

#include <functional>
#include <string>

#include "core/sweep/sweep.h"
#include "python/py_common.h"

// A sweep's figures for Python: the table's columns and its rows as an array.
struct PySweepTable {
    lf::SweepTable table;

    py::array_t<double> data() const {
        const auto rows = py::ssize_t(table.rows()), cols = py::ssize_t(table.columns.size());
        py::array_t<double> out({rows, cols});
        std::copy(table.cells.begin(), table.cells.end(), out.mutable_data());
        return out;
    }
    py::array_t<double> column(const std::string& name) const {
        for (size_t c = 0; c < table.columns.size(); ++c) {
            if (table.columns[c] != name) continue;
            py::array_t<double> out(py::ssize_t(table.rows()));
            for (size_t r = 0; r < table.rows(); ++r) out.mutable_at(py::ssize_t(r)) = table.at(r, c);
            return out;
        }
        keyError("the table has no column \"" + name + "\"");
    }
};

// A shard given as "i/N" or (i, N); the whole run for None.
lf::Shard shardOf(const py::handle& shard);

// Runs a table's traces in a thread of its own while this one waits for it
// with the interpreter lock released, looking every tenth of a second for
// Ctrl+C, which cancels the run and raises KeyboardInterrupt.
lf::SweepTable runInterruptible(const std::function<lf::SweepTable(lf::SweepProgress&)>& run);
