#pragma once
// Element fields between Python values and the layout file's text: read,
// set with the file reader's repairs, and described with units and ranges.
#include <string>

#include "core/model/element_fields.h"
#include "python/py_common.h"

lf::FieldInfo fieldOf(const std::string& key);
py::object getField(const lf::Element& e, const std::string& key);
// The fields of the element's kind, by name.
py::dict elementDict(const lf::Element& e);
// Each field of a kind (a kind's name, a preset's name or a type number; None
// for every field) with its value kind, unit and range.
py::list fieldList(const py::handle& kind);

// Sets a field as the file reader would and returns the value stored. A value
// brought into range warns (UserWarning) naming the value stored, or with
// strict raises ValueError and leaves the element as it was.
py::object setFieldValue(BenchObject& b, const py::handle& ref, const std::string& key, const py::handle& value,
                         bool strict);

// An element from a preset, by palette name or index.
lf::Element presetElement(const py::handle& preset);

// Issues a UserWarning from the caller's line.
void warn(const std::string& text);
