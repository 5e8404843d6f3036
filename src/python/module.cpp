// The lumenfold Python module: benches loaded, edited, traced, swept and
// exported from scripts, with NumPy arrays for every profile and table.
#include "app/version.h"
#include "python/bindings.h"

PYBIND11_MODULE(lumenfold, m) {
    m.doc() = "Lumenfold optical benches: load, edit, trace, sweep and export from Python.";
    m.attr("__version__") = kLumenfoldVersion;
    bindTrace(m);
    BenchClass bench = bindBench(m);
    bindSweep(m, bench);
    bindAlign(m, bench);
    m.attr("has_picture_export") = exportsAvailable();
}
