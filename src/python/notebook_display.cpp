// What a notebook shows of the module's objects: pictures drawn here, and
// plots and tables from the pure-Python helper installed beside the module.
#include "python/bindings.h"

py::object notebookHelper(const char* name) { return py::module_::import("_lumenfold_notebook").attr(name); }

py::object notebookPicture(const TraceObject& t, bool png) {
    std::string bytes, error;
    bool drawn;
    {
        py::gil_scoped_release released;
        drawn = renderNotebookPicture(t, png, bytes, error);
    }
    // Without a picture the notebook falls back to the text form.
    if (!drawn) return py::none();
    if (png) return py::bytes(bytes);
    return py::str(bytes);
}
