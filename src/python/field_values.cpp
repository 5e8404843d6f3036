/*
 * Converts element fields between Python values and the text form the layout file uses. A set
 * turns the value into text, stores it under the bench lock, reads it back and compares the two; a
 * difference becomes a warning or, when strict, a ValueError after the element is restored. Reads
 * go the other way, from readField's text to a Python object chosen by the field's kind. Unknown
 * fields, kinds and presets raise KeyError.
 */
#include "python/field_values.h"

#include <cmath>
#include <vector>

#include "core/model/archive.h"
#include "core/model/catalog.h"

namespace {

// A number as the field text the file reader takes.
std::string numberText(const py::handle& v) {
    // Tested first because a bool also passes the index check below.
    if (py::isinstance<py::bool_>(v)) return v.cast<bool>() ? "1" : "0";
    // Integers, NumPy's included, go through __index__ and never through a double, so large ones
    // keep all their digits. PyNumber_Index returns a new reference, which is why it is stolen and
    // not borrowed.
    if (PyIndex_Check(v.ptr())) return py::str(py::reinterpret_steal<py::object>(PyNumber_Index(v.ptr())));
    if (PyFloat_Check(v.ptr()) || PyNumber_Check(v.ptr())) {
        const double d = PyFloat_AsDouble(v.ptr());
        // -1.0 is both a legal value and the error mark of PyFloat_AsDouble, so only a pending
        // exception tells them apart.
        if (d == -1.0 && PyErr_Occurred()) throw py::error_already_set();
        return lf::formatDoubleExact(d);
    }
    valueError("expected a number, not " + reprOf(v));
}

// Relies on scanDouble moving p past each number it reads. Reading ends at the first failure, and
// whatever was found before that is returned.
std::vector<double> numbers(const std::string& text) {
    std::vector<double> out;
    const char* p = text.c_str();
    double d = 0;
    while (lf::scanDouble(p, d)) out.push_back(d);
    return out;
}

// The panel shows these fields in %, so 97 most likely means 97 %: say how
// to write it rather than store 1.
void checkFraction(const lf::FieldInfo& f, const std::string& text) {
    // 97 is refused with the advice to pass 0.97 or "97 %"; exactly 1 is accepted. Values below 0
    // are not looked at here and go on to setField.
    for (const double v : numbers(text))
        if (v > 1)
            valueError(f.key + " is a fraction from 0 to 1 (the panel shows it in %): for " + lf::formatDouble(v) +
                       " % pass " + lf::formatDouble(v / 100) + " or \"" + lf::formatDouble(v) + " %\"");
}

// "97 %" in the panel's unit, as a fraction; false when the text is no percentage.
bool percentText(const std::string& text, std::string& fraction) {
    // For "97 % " the last non-blank is the sign, the number part is "97 " and the result is
    // "0.97". Text that ends in % but holds anything besides one number raises an error and does
    // not return false.
    const size_t sign = text.find_last_not_of(" \t");
    if (sign == std::string::npos || text[sign] != '%') return false;
    const std::string number = text.substr(0, sign);
    const char* p = number.c_str();
    double v = 0;
    if (!lf::scanDouble(p, v) || std::string(p).find_first_not_of(" \t") != std::string::npos)
        valueError("\"" + text + "\" is not a percentage such as \"97 %\"");
    fraction = lf::formatDoubleExact(v / 100);
    return true;
}

std::string valueText(const py::handle& v, const lf::FieldInfo& f) {
    if (py::isinstance<py::str>(v)) {
        const std::string text = v.cast<std::string>();
        std::string fraction;
        // A percentage returns before checkFraction, so "150 %" goes on as 1.5 and its range is
        // left to setField.
        if (f.percent && f.kind == lf::ValueKind::Double && percentText(text, fraction)) return fraction;
        if (f.percent) checkFraction(f, text);
        return text;
    }
    std::string text;
    // Strings were handled above because a Python str is iterable too and would be split into
    // characters. The list [0.5, 0.25] becomes "0.5 0.25".
    if (f.kind == lf::ValueKind::List && py::isinstance<py::iterable>(v)) {
        for (const py::handle item : v) text += (text.empty() ? "" : " ") + numberText(item);
    } else {
        if (f.kind == lf::ValueKind::Text) valueError("expected text, not " + reprOf(v));
        text = numberText(v);
    }
    if (f.percent) checkFraction(f, text);
    return text;
}

py::object valueObject(const std::string& text, lf::ValueKind kind) {
    switch (kind) {
        case lf::ValueKind::Int: return py::int_(lf::parseInt(text.c_str()));
        case lf::ValueKind::Bool: return py::bool_(lf::parseInt(text.c_str()) != 0);
        case lf::ValueKind::Double: return py::float_(lf::parseDouble(text.c_str()));
        case lf::ValueKind::List: {
            py::list out;
            for (const double d : numbers(text)) out.append(d);
            return std::move(out);
        }
        case lf::ValueKind::Text: break;
    }
    return py::str(text);
}

// Whether the value stored is the one asked for. A short list sets only the
// leading entries (the grating's orders); a name left empty is named, which
// set's return value shows.
bool storedAsAsked(const std::string& asked, const std::string& stored, lf::ValueKind kind) {
    switch (kind) {
        case lf::ValueKind::Text: return true;
        case lf::ValueKind::List: {
            const std::vector<double> a = numbers(asked), s = numbers(stored);
            // Asked "1 0.5" against stored "1 0.5 0" counts as kept, while more numbers asked than
            // stored means some were dropped.
            if (s.size() < a.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (a[i] != s[i]) return false;
            return true;
        }
        case lf::ValueKind::Int:
        case lf::ValueKind::Bool:
        case lf::ValueKind::Double: break;
    }
    // Compared as numbers, so "0.50" and "0.5" are the same.
    return lf::parseDouble(asked.c_str()) == lf::parseDouble(stored.c_str());
}

const char* kindWord(lf::ValueKind kind) {
    switch (kind) {
        case lf::ValueKind::Int: return "int";
        case lf::ValueKind::Double: return "float";
        case lf::ValueKind::Bool: return "bool";
        case lf::ValueKind::List: return "list";
        case lf::ValueKind::Text: return "str";
    }
    return "str";
}

// Accepts a type number, a kind's name or a preset's name, with kinds tried first if a name is
// both. The bounds assume Source is the first kind and WavePlate the last, so a kind added outside
// them is not found.
lf::ElemType typeOf(const py::handle& kind) {
    if (PyIndex_Check(kind.ptr()) && !py::isinstance<py::bool_>(kind)) {
        const int t = kind.cast<int>();
        if (t < int(lf::ElemType::Source) || t > int(lf::ElemType::WavePlate))
            keyError("no element kind has the number " + std::to_string(t));
        return lf::ElemType(t);
    }
    if (py::isinstance<py::str>(kind)) {
        const std::string name = kind.cast<std::string>();
        for (int t = int(lf::ElemType::Source); t <= int(lf::ElemType::WavePlate); ++t)
            if (name == lf::typeName(lf::ElemType(t))) return lf::ElemType(t);
        for (const lf::Preset& p : lf::presets())
            if (p.label == name) return lf::makePreset(p.id).type;
    }
    keyError("no element kind or preset is called " + reprOf(kind));
}

py::dict fieldDict(const lf::FieldInfo& f) {
    py::dict d;
    d["name"] = f.key;
    d["kind"] = kindWord(f.kind);
    // Values pass through Python as 0 to 1 even where the panel shows %, so the unit says so.
    d["unit"] = f.percent ? "fraction" : f.unit;
    d["percent"] = f.percent;
    d["min"] = f.range ? py::object(py::float_(f.range->min)) : py::object(py::none());
    d["max"] = f.range ? py::object(py::float_(f.range->max)) : py::object(py::none());
    return d;
}

}  // namespace

lf::FieldInfo fieldOf(const std::string& key) {
    lf::FieldInfo f;
    if (!lf::findField(key, f)) keyError("no element field is called \"" + key + "\"");
    return f;
}

py::object getField(const lf::Element& e, const std::string& key) {
    const lf::FieldInfo f = fieldOf(key);
    std::string text;
    // fieldOf has already thrown for an unknown key, so the read needs no check of its own.
    lf::readField(e, key, text);
    return valueObject(text, f.kind);
}

py::dict elementDict(const lf::Element& e) {
    py::dict out;
    for (const lf::FieldInfo& f : lf::elementFields(e.type)) {
        std::string text;
        lf::readField(e, f.key, text);
        out[py::str(f.key)] = valueObject(text, f.kind);
    }
    return out;
}

py::list fieldList(const py::handle& kind) {
    py::list out;
    const std::vector<lf::FieldInfo> fields = kind.is_none() ? lf::elementFields() : lf::elementFields(typeOf(kind));
    for (const lf::FieldInfo& f : fields) out.append(fieldDict(f));
    return out;
}

py::object setFieldValue(BenchObject& b, const py::handle& ref, const std::string& key, const py::handle& value,
                         bool strict) {
    const lf::FieldInfo f = fieldOf(key);
    // Converted before the lock is taken: iterating or converting the value can run Python code,
    // which must not happen while the bench is held.
    const std::string asked = valueText(value, f);
    std::string repair, stored;
    {
        Hold hold(b);
        lf::Element& e = elementOf(b.scene, ref);
        // Kept for strict mode and for the message, as setting the name field would change e.name.
        // e is used again after setField, which therefore must not move the element.
        const lf::Element before = e;
        std::string error;
        if (!lf::setField(b.scene, e.id, key, asked, &error)) valueError(error);
        lf::readField(e, key, stored);
        if (!storedAsAsked(asked, stored, f.kind)) {
            repair = lf::repairText(before.name + "." + key, asked, stored);
            if (strict) e = before;
        }
    }
    // Reported after the lock is released, because a warning can run Python code that uses this
    // bench, and busy cannot be locked twice by one thread.
    if (!repair.empty()) {
        if (strict) valueError(repair + " (strict: nothing was changed)");
        warn(repair);
    }
    return valueObject(stored, f.kind);
}

lf::Element presetElement(const py::handle& preset) {
    const std::vector<lf::Preset>& all = lf::presets();
    if (PyIndex_Check(preset.ptr()) && !py::isinstance<py::bool_>(preset)) {
        const int i = preset.cast<int>();
        if (i < 0 || i >= int(all.size())) keyError("no preset has the index " + std::to_string(i));
        // The index is passed on as the preset's id, so ids have to match the order of presets().
        return lf::makePreset(i);
    }
    if (py::isinstance<py::str>(preset)) {
        const std::string label = preset.cast<std::string>();
        for (const lf::Preset& p : all)
            if (p.label == label) return lf::makePreset(p.id);
    }
    keyError("no preset is called " + reprOf(preset) + " (see lumenfold.presets())");
}

void warn(const std::string& text) {
    // A nonzero result means a warning filter turned the warning into an exception, which must be
    // passed on to Python.
    if (PyErr_WarnEx(PyExc_UserWarning, text.c_str(), 1) != 0) throw py::error_already_set();
}
