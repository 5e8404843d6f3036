/*
 * Holds the helpers the bindings share: they raise Python exceptions, look up elements and write
 * files.
 */
#include "python/py_common.h"

#include "core/base/file_output.h"
#include "core/model/element_fields.h"

void valueError(const std::string& why) { throw py::value_error(why); }
void keyError(const std::string& why) { throw py::key_error(why); }

std::string reprOf(const py::handle& v) { return py::repr(v).cast<std::string>(); }

// Returns a reference into the scene, so callers keep their Hold while using it. A bool is not an
// id, or True would select element 1.
lf::Element& elementOf(lf::Scene& scene, const py::handle& ref) {
    lf::Element* e = nullptr;
    if (py::isinstance<py::str>(ref)) e = lf::findElement(scene, ref.cast<std::string>());
    else if (PyIndex_Check(ref.ptr()) && !py::isinstance<py::bool_>(ref)) e = scene.find(ref.cast<int>());
    if (!e) keyError("no element is named " + reprOf(ref) + " or has that id");
    return *e;
}

void writeFile(const std::string& path, const std::string& data) {
    std::string error;
    if (!lf::writeOutputFile(path, data, &error)) valueError(error);
}
