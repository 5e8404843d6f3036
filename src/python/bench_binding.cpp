// lumenfold.Bench: a bench loaded, edited and traced, with its trace settings.
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/check/all_findings.h"
#include "core/model/archive.h"
#include "core/model/catalog.h"
#include "core/model/examples.h"
#include "core/model/field_ranges.h"
#include "core/model/layout_file.h"
#include "core/report/check_report.h"
#include "core/report/csv_export.h"
#include "core/trace/setting_ranges.h"
#include "python/bindings.h"
#include "python/field_values.h"

namespace {

// Builds a setting's Python docstring: the about text when there is one, otherwise the tip, then
// the legal range. The unit must point to a string; an empty one adds nothing, not even the space
// before the full stop.
std::string settingDoc(const lf::SettingRange& r) {
    const std::string unit = *r.unit ? std::string(" ") + r.unit : "";
    return std::string(r.about ? r.about : r.tip) + " From " + lf::formatDouble(r.min) + " to " +
           lf::formatDouble(r.max) + unit + ".";
}

// A trace setting from Python, held to the range the panel offers.
void setSettingValue(BenchObject& b, const lf::SettingRange& r, const py::handle& value) {
    // bool is a subclass of int in Python and would pass the number check, so True has to be
    // refused here or it would be stored as 1.
    if (py::isinstance<py::bool_>(value) || !PyNumber_Check(value.ptr()))
        valueError(std::string(r.scriptName) + " takes a number, not " + reprOf(value));
    // The handle does not own the value, so a reference is taken before float_ converts it. A
    // failed conversion raises Python's own error here, before the bench is locked.
    const double v = py::float_(py::reinterpret_borrow<py::object>(value));
    const std::string unit = *r.unit ? std::string(" ") + r.unit : "";
    // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused
    // too. Both ends of the range are legal.
    if (!(v >= r.min && v <= r.max))
        valueError(std::string(r.scriptName) + " runs from " + lf::formatDouble(r.min) + " to " +
                   lf::formatDouble(r.max) + unit + ", not " + lf::formatDouble(v));
    // 3.0 equals its floor and passes, 2.5 does not. The value stays a double even for a whole
    // setting; settingObject makes it an int again on reading.
    if (r.whole && v != std::floor(v))
        valueError(std::string(r.scriptName) + " takes a whole number, not " + lf::formatDouble(v));
    // Locked only once the checks have passed, so a refused value neither waits for the bench nor
    // changes its settings.
    Hold h(b);
    lf::setSetting(b.settings, r.setting, v);
}

// The command line's check of the bench as it stands, as a list of findings.
py::object checkBench(BenchObject& b, double stray_mW) {
    // The negated test turns away NaN as well, before anything is locked or analysed.
    if (!(stray_mW >= 0 && stray_mW <= lf::kStrayThresholdMax_mW))
        valueError("stray_mW runs from 0 to " + lf::formatDouble(lf::kStrayThresholdMax_mW) + " mW, not " +
                   lf::formatDouble(stray_mW));
    // The report leaves the unlocked block as plain text, because Python objects must not be made
    // while the interpreter lock is released.
    std::string json;
    {
        // The interpreter lock is given up before busy is asked for. Hold keeps busy while it
        // takes the interpreter lock back, so a thread waiting here with the interpreter lock
        // could deadlock with it. On leaving, locals are destroyed in reverse order: busy is freed
        // first, then the interpreter lock is retaken.
        py::gil_scoped_release released;
        std::lock_guard<std::mutex> lock(b.busy);
        lf::BenchAnalysis analysis;
        // The check reads no path figures, so their re-traces are skipped.
        lf::analyzeBench(b.scene, b.settings, b.interference, b.workspace, analysis, false);
        // Needs the analysis filled by the call above and the workspace that call used, so both
        // steps stay under one lock. An edit between them would report findings against a
        // different scene.
        json = lf::checkReportJson(
            b.scene, lf::allFindings(b.scene, b.workspace.bench(), analysis, b.settings, stray_mW));
    }
    // The keys of each finding are those checkReportJson writes, since Python's json module turns
    // them straight into dicts. Only the "findings" entry is handed back.
    return py::module_::import("json").attr("loads")(json)["findings"];
}

// Reads a setting as an int or a float by its whole flag, so a whole setting of 8 comes out as 8
// and not 8.0. Only the read is locked; the Python object is made from the local copy.
py::object settingObject(BenchObject& b, const lf::SettingRange& r) {
    double v;
    {
        Hold h(b);
        v = lf::settingValue(b.settings, r.setting);
    }
    return r.whole ? py::object(py::int_(int64_t(v))) : py::object(py::float_(v));
}

}  // namespace

// Registers the module's functions and the Bench class, then returns the class object. The module
// passes it on to bindSweep and bindAlign, so this has to run before them.
BenchClass bindBench(py::module_& m) {
    m.def("fields", &fieldList, py::arg("kind") = py::none(),
          "The element fields, each with its name, value kind (int, float, bool, list or str), unit and legal range "
          "(None where it has none); percent marks a fraction the panel shows in %. With a kind (\"Mirror\", "
          "\"Beam splitter\", ...) or a preset (\"Flat\", ...), only the fields that kind uses.");
    m.def(
        "presets",
        [] {
            py::list out;
            // A label's place in this list, counted from 0, is also the index that presetElement
            // accepts.
            for (const lf::Preset& p : lf::presets()) out.append(p.label);
            return out;
        },
        "The palette's presets, in palette order: the names Bench.add takes.");
    m.def(
        "examples",
        [] {
            py::list out;
            for (int i = 0; i < lf::exampleCount(); ++i) out.append(lf::exampleName(i));
            return out;
        },
        "The built-in example benches, in menu order.");

    BenchClass bench(m, "Bench", "A breadboard and its elements, with trace settings.");
    bench
        .def(py::init([](int width, int depth) {
                 // BenchObject holds a std::mutex and can be neither copied nor moved, so each
                 // factory of the class builds it on the heap and hands pybind11 the pointer.
                 auto b = std::make_unique<BenchObject>();
                 // A size outside the limits is brought to the nearer one without an error: a
                 // width below kBoardMinInches becomes kBoardMinInches.
                 b->scene.boardWidth = std::clamp(width, lf::kBoardMinInches, lf::kBoardMaxInches);
                 b->scene.boardDepth = std::clamp(depth, lf::kBoardMinInches, lf::kBoardMaxInches);
                 return b;
             }),
             py::arg("width_in") = 24, py::arg("depth_in") = 18, "An empty board of whole inches.")
        .def_static(
            "load",
            [](const std::string& path) {
                auto b = std::make_unique<BenchObject>();
                std::string error;
                // On failure the exception frees the new bench, so Python never receives a partly
                // read one. Only the scene is filled from the file; the settings and the
                // interference flag keep their defaults.
                if (!lf::loadScene(b->scene, path, &error)) valueError(error);
                return b;
            },
            py::arg("path"), "Opens a .lfl layout file.")
        .def_static(
            "from_text",
            [](const std::string& text) {
                auto b = std::make_unique<BenchObject>();
                std::string error;
                if (!lf::deserialize(text, b->scene, &error)) valueError(error);
                return b;
            },
            py::arg("text"), "A bench from layout-file text.")
        .def_static(
            "example",
            [](int index) {
                // A negative index is an error and does not count from the end as it would in a
                // Python list.
                if (index < 0 || index >= lf::exampleCount())
                    keyError("no example has the index " + std::to_string(index));
                auto b = std::make_unique<BenchObject>();
                b->scene = lf::makeExample(index);
                return b;
            },
            py::arg("index"), "A built-in example bench.")
        .def(
            "save",
            [](BenchObject& b, const std::string& path) {
                // Held until the write is over, so no other thread's edit lands in the middle of
                // it. saveScene reports only success or failure, hence a message with just the
                // path.
                Hold hold(b);
                if (!lf::saveScene(b.scene, path)) valueError("Could not write " + path);
            },
            py::arg("path"), "Writes the bench as a .lfl layout file.")
        .def(
            "text",
            [](BenchObject& b) {
                Hold hold(b);
                return lf::serialize(b.scene);
            },
            "The bench as layout-file text.")
        .def_property_readonly(
            "board",
            [](BenchObject& b) {
                Hold hold(b);
                return std::make_pair(b.scene.boardWidth, b.scene.boardDepth);
            },
            "Width and depth in board steps: whole inches, or 25 mm steps on a metric board.")
        .def_property_readonly(
            "elements",
            [](BenchObject& b) {
                Hold hold(b);
                // Hold has taken the interpreter lock back by the time its constructor returns, so
                // this code owns both locks and may build Python objects while it walks the scene.
                py::list out;
                for (const lf::Element& e : b.scene.elements) out.append(e.name);
                return out;
            },
            "Element names, in bench order.")
        .def(
            "id",
            [](BenchObject& b, const py::handle& ref) {
                Hold hold(b);
                return elementOf(b.scene, ref).id;
            },
            py::arg("element"), "An element's id, by name or id.")
        .def(
            "add",
            [](BenchObject& b, const py::handle& preset, double x, double y, double angle, const std::string& name) {
                // Resolved before the bench is locked, so an unknown preset raises KeyError with
                // nothing added. The fields not overwritten below keep the preset's values.
                lf::Element e = presetElement(preset);
                e.x = x;
                e.y = y;
                e.angle = angle;
                e.name = name;
                Hold hold(b);
                // The name is read from the stored element, not from the argument, so the caller
                // gets the one the scene holds. It is copied into the result before hold is
                // released.
                return b.scene.add(std::move(e))->name;
            },
            py::arg("preset"), py::arg("x") = 0.0, py::arg("y") = 0.0, py::arg("angle") = 0.0, py::arg("name") = "",
            "Adds an element from a preset (name or palette index) and returns its name.")
        .def(
            "remove",
            [](BenchObject& b, const py::handle& ref) {
                Hold hold(b);
                // elementOf throws when nothing matches, so remove is reached only with the id of
                // an element found in the scene.
                b.scene.remove(elementOf(b.scene, ref).id);
            },
            py::arg("element"), "Removes an element, by name or id.")
        .def(
            "get",
            [](BenchObject& b, const py::handle& ref, const std::string& field) {
                Hold hold(b);
                return getField(elementOf(b.scene, ref), field);
            },
            py::arg("element"), py::arg("field"), "A field's value, by element name or id and field name.")
        .def("set", &setFieldValue, py::arg("element"), py::arg("field"), py::arg("value"), py::arg("strict") = false,
             "Sets a field as the file reader would and returns the value stored. A value brought into range "
             "warns (UserWarning) with the value stored; strict=True raises ValueError instead and changes "
             "nothing. Fields the panel shows in % take a fraction or text such as \"97 %\".")
        .def(
            "element",
            [](BenchObject& b, const py::handle& ref) {
                Hold hold(b);
                return elementDict(elementOf(b.scene, ref));
            },
            py::arg("element"), "The fields of an element's kind, by name (see lumenfold.fields(kind)).");

    // Each r is a reference to the table's own entry, and the lambdas keep that reference, so the
    // table must stay in place as long as the class is used. Looping by value would leave them
    // dangling. The docstring is a temporary, which is enough because pybind11 keeps its own copy.
    for (const lf::SettingRange& r : lf::kSettingRanges)
        bench.def_property(
            r.scriptName, [&r](BenchObject& b) { return settingObject(b, r); },
            [&r](BenchObject& b, const py::object& v) { setSettingValue(b, r, v); }, settingDoc(r).c_str());

    bench
        .def_property(
            "threads",
            [](BenchObject& b) {
                Hold h(b);
                return b.settings.threads;
            },
            [](BenchObject& b, int v) {
                Hold h(b);
                // A negative count is stored as 0, so -3 means every core and raises no error.
                b.settings.threads = std::max(0, v);
            },
            "Threads one trace uses: 0 for every core. The result is the same on any number.")
        .def_property(
            "interference",
            [](BenchObject& b) {
                Hold h(b);
                return b.interference;
            },
            [](BenchObject& b, bool v) {
                // Waits while a check holds the bench, so the flag cannot change between its
                // analysis and its findings.
                Hold h(b);
                b.interference = v;
            },
            "Whether coherent light interferes at the detectors, as the window's \"Interference\" switch.")
        .def("trace", &traceBench, "Traces the bench and analyses every detector (without the interpreter lock).")
        .def("check", &checkBench, py::arg("stray_mW") = lf::kStrayThreshold_mW,
             "The bench check as `lumenfold check --json` gives it: one dict per finding (kind, element, "
             "elementId, other, text, at_mm, lost_mW, expected, and heading_deg for a beam leaving the board), "
             "stray light above stray_mW included.")
        // A notebook shows the bench traced, with its rays.
        .def("_repr_svg_", [](BenchObject& b) { return notebookPicture(*traceBench(b), false); })
        .def("_repr_png_", [](BenchObject& b) { return notebookPicture(*traceBench(b), true); })
        .def(
            "export_parts_csv",
            [](BenchObject& b, const std::string& path) {
                // The text is built under the lock but written after its release, so a slow disk
                // does not hold up other threads using the bench.
                std::string data;
                {
                    Hold hold(b);
                    data = lf::partsListCsv(b.scene);
                }
                writeFile(path, data);
            },
            py::arg("path"), "The parts list with the nearest board hole of each element.")
        .def(py::pickle(
            [](BenchObject& b) {
                Hold hold(b);
                // The order of these seven entries is the pickle's format, since the function
                // below reads them back by index. A setting added here needs its own index there
                // and a new length in the size test. The workspace is left out; an unpickled bench
                // starts with a new one.
                return py::make_tuple(lf::serialize(b.scene, true), b.settings.maxInteractions,
                                      b.settings.dropThreshold, b.settings.segmentLimit, b.settings.beyondBoard,
                                      b.settings.threads, b.interference);
            },
            [](const py::tuple& s) {
                // Comes first so that indexes 0 to 6 below are in range.
                if (s.size() != 7) valueError("not a pickled lumenfold.Bench");
                auto b = std::make_unique<BenchObject>();
                if (!lf::deserialize(s[0].cast<std::string>(), b->scene)) valueError("not a pickled lumenfold.Bench");
                // An entry of the wrong type makes cast throw, and the new bench is freed before
                // Python sees it.
                b->settings.maxInteractions = s[1].cast<int>();
                b->settings.dropThreshold = s[2].cast<double>();
                b->settings.segmentLimit = s[3].cast<int>();
                b->settings.beyondBoard = s[4].cast<double>();
                b->settings.threads = s[5].cast<int>();
                b->interference = s[6].cast<bool>();
                return b;
            }));
    return bench;
}
