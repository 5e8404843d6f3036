#pragma once
// The module's parts, each bound from its own file.
#include <memory>

#include "python/py_common.h"

using BenchClass = py::class_<BenchObject>;

void bindTrace(py::module_& m);
// Traces the bench and analyses every detector, without the interpreter lock.
std::shared_ptr<TraceObject> traceBench(BenchObject& b);
BenchClass bindBench(py::module_& m);
void bindSweep(py::module_& m, BenchClass& bench);
void bindAlign(py::module_& m, BenchClass& bench);

// A function of the pure-Python helper beside the module (plots, tables,
// notebook display), imported when first called.
py::object notebookHelper(const char* name);
// The trace's notebook picture: SVG text, PNG bytes, or None in a build
// without picture export.
py::object notebookPicture(const TraceObject& t, bool png);
