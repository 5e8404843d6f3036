// The lumenfold Python module: benches loaded, edited, traced, swept and
// exported from scripts, with NumPy arrays for every profile and table.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <Python.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/version.h"
#include "core/analysis/bench_analysis.h"
#include "core/base/file_output.h"
#include "core/model/archive.h"
#include "core/model/catalog.h"
#include "core/model/element_fields.h"
#include "core/model/examples.h"
#include "core/model/layout_file.h"
#include "core/model/polarization.h"
#include "core/report/csv_export.h"
#include "core/report/polarization_text.h"
#include "core/report/trace_report.h"
#include "core/sweep/sweep.h"
#include "python/bench_object.h"

namespace py = pybind11;

namespace {

// The bench's lock, taken without the interpreter lock so that a trace
// running in another thread can finish meanwhile.
class Hold {
public:
    explicit Hold(BenchObject& b) : lock_(b.busy, std::defer_lock) {
        py::gil_scoped_release released;
        lock_.lock();
    }

private:
    std::unique_lock<std::mutex> lock_;
};

[[noreturn]] void valueError(const std::string& why) { throw py::value_error(why); }
[[noreturn]] void keyError(const std::string& why) { throw py::key_error(why); }

std::string reprOf(const py::handle& v) { return py::repr(v).cast<std::string>(); }

lf::Element& elementOf(lf::Scene& scene, const py::handle& ref) {
    lf::Element* e = nullptr;
    if (py::isinstance<py::str>(ref)) e = lf::findElement(scene, ref.cast<std::string>());
    else if (PyIndex_Check(ref.ptr()) && !py::isinstance<py::bool_>(ref)) e = scene.find(ref.cast<int>());
    if (!e) keyError("no element is named " + reprOf(ref) + " or has that id");
    return *e;
}

// A number as the field text the file reader takes.
std::string numberText(const py::handle& v) {
    if (py::isinstance<py::bool_>(v)) return v.cast<bool>() ? "1" : "0";
    if (PyIndex_Check(v.ptr())) return py::str(py::reinterpret_steal<py::object>(PyNumber_Index(v.ptr())));
    if (PyFloat_Check(v.ptr()) || PyNumber_Check(v.ptr())) {
        const double d = PyFloat_AsDouble(v.ptr());
        if (d == -1.0 && PyErr_Occurred()) throw py::error_already_set();
        return lf::formatDoubleExact(d);
    }
    valueError("expected a number, not " + reprOf(v));
}

std::string valueText(const py::handle& v, lf::ValueKind kind) {
    if (py::isinstance<py::str>(v)) return v.cast<std::string>();
    if (kind == lf::ValueKind::List && py::isinstance<py::iterable>(v)) {
        std::string text;
        for (const py::handle item : v) text += (text.empty() ? "" : " ") + numberText(item);
        return text;
    }
    if (kind == lf::ValueKind::Text) valueError("expected text, not " + reprOf(v));
    return numberText(v);
}

py::object valueObject(const std::string& text, lf::ValueKind kind) {
    switch (kind) {
        case lf::ValueKind::Int: return py::int_(lf::parseInt(text.c_str()));
        case lf::ValueKind::Bool: return py::bool_(lf::parseInt(text.c_str()) != 0);
        case lf::ValueKind::Double: return py::float_(lf::parseDouble(text.c_str()));
        case lf::ValueKind::List: {
            py::list out;
            const char* p = text.c_str();
            double d = 0;
            while (lf::scanDouble(p, d)) out.append(d);
            return std::move(out);
        }
        case lf::ValueKind::Text: break;
    }
    return py::str(text);
}

lf::FieldInfo fieldOf(const std::string& key) {
    lf::FieldInfo f;
    if (!lf::findField(key, f)) keyError("no element field is called \"" + key + "\"");
    return f;
}

py::object getField(const lf::Element& e, const std::string& key) {
    const lf::FieldInfo f = fieldOf(key);
    std::string text;
    lf::readField(e, key, text);
    return valueObject(text, f.kind);
}

py::dict elementDict(const lf::Element& e) {
    py::dict out;
    for (const lf::FieldInfo& f : lf::elementFields()) {
        std::string text;
        lf::readField(e, f.key, text);
        out[py::str(f.key)] = valueObject(text, f.kind);
    }
    return out;
}

py::list fieldList() {
    const char* kinds[] = {"int", "float", "bool", "list", "str"};
    py::list out;
    for (const lf::FieldInfo& f : lf::elementFields()) {
        py::dict d;
        d["name"] = f.key;
        d["kind"] = kinds[int(f.kind)];
        d["min"] = f.range ? py::object(py::float_(f.range->min)) : py::object(py::none());
        d["max"] = f.range ? py::object(py::float_(f.range->max)) : py::object(py::none());
        out.append(std::move(d));
    }
    return out;
}

lf::Element presetElement(const py::handle& preset) {
    const std::vector<lf::Preset>& all = lf::presets();
    if (PyIndex_Check(preset.ptr()) && !py::isinstance<py::bool_>(preset)) {
        const int i = preset.cast<int>();
        if (i < 0 || i >= int(all.size())) keyError("no preset has the index " + std::to_string(i));
        return lf::makePreset(i);
    }
    if (py::isinstance<py::str>(preset)) {
        const std::string label = preset.cast<std::string>();
        for (const lf::Preset& p : all)
            if (p.label == label) return lf::makePreset(p.id);
    }
    keyError("no preset is called " + reprOf(preset) + " (see lumenfold.presets())");
}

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

PySweepTable concatTables(const std::vector<PySweepTable>& parts) {
    PySweepTable out;
    if (parts.empty()) return out;
    out.table = parts.front().table;
    for (size_t i = 1; i < parts.size(); ++i) {
        const lf::SweepTable& t = parts[i].table;
        if (t.columns != out.table.columns) valueError("the tables have different columns");
        if (t.firstPoint != out.table.firstPoint + out.table.rows())
            valueError("the tables do not follow one another (a shard is missing or out of order)");
        out.table.cells.insert(out.table.cells.end(), t.cells.begin(), t.cells.end());
        out.table.cancelled = out.table.cancelled || t.cancelled;
    }
    return out;
}

lf::Shard shardOf(const py::handle& shard) {
    lf::Shard s;
    if (shard.is_none()) return s;
    std::string text;
    if (py::isinstance<py::str>(shard)) {
        text = shard.cast<std::string>();
    } else {
        const auto pair = shard.cast<std::pair<long long, long long>>();
        if (pair.first < 0 || pair.second < 0) valueError("the shard " + reprOf(shard) + " is negative");
        text = std::to_string(pair.first) + "/" + std::to_string(pair.second);
    }
    std::string error;
    if (!lf::parseShard(text, s, &error)) valueError(error);
    return s;
}

// Runs a sweep in a thread of its own while this one waits for it with the
// interpreter lock released, looking every tenth of a second for Ctrl+C.
lf::SweepTable runInterruptible(const lf::Scene& scene, const lf::SweepGrid& grid, const lf::Shard& shard,
                                const lf::SweepOptions& options) {
    lf::SweepProgress progress;
    std::future<lf::SweepTable> done =
        std::async(std::launch::async, [&] { return lf::runSweep(scene, grid, shard, options, &progress); });
    for (;;) {
        {
            py::gil_scoped_release released;
            if (done.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) break;
        }
        if (PyErr_CheckSignals() != 0) {
            progress.cancel = true;
            {
                py::gil_scoped_release released;
                done.wait();
            }
            throw py::error_already_set();
        }
    }
    return done.get();
}

PySweepTable sweepBench(BenchObject& b, const std::vector<std::string>& vary, const py::handle& shard, int threads) {
    lf::Scene scene;
    lf::SweepOptions options;
    lf::SweepGrid grid;
    {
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
        if (!lf::parseSweepAxis(scene, text, axis, &error) || !lf::addSweepAxis(grid, std::move(axis), &error))
            valueError(error);
    }
    const lf::Shard part = shardOf(shard);
    std::string error;
    if (!lf::sweepFits(grid, part, &error)) valueError(error);
    return PySweepTable{runInterruptible(scene, grid, part, options)};
}

std::shared_ptr<TraceObject> traceBench(BenchObject& b) {
    auto t = std::make_shared<TraceObject>();
    py::gil_scoped_release released;
    std::lock_guard<std::mutex> lock(b.busy);
    t->scene = b.scene;
    lf::analyzeBench(t->scene, b.settings, b.interference, b.workspace, t->analysis);
    return t;
}

void writeFile(const std::string& path, const std::string& data) {
    std::string error;
    if (!lf::writeOutputFile(path, data, &error)) throw py::value_error(error);
}

// One detector's reading from a trace.
struct Reading {
    std::shared_ptr<TraceObject> trace;
    int id = 0;

    const lf::Element& detector() const { return *trace->scene.find(id); }
    const lf::DetStats& stats() const { return trace->analysis.detStats.at(id); }
};

Reading readingOf(const std::shared_ptr<TraceObject>& t, const py::handle& ref) {
    const lf::Element& e = elementOf(t->scene, ref);
    if (e.type != lf::ElemType::Detector) keyError("\"" + e.name + "\" is not a detector");
    return Reading{t, e.id};
}

py::dict figuresOf(const Reading& r) {
    const lf::DetStats& s = r.stats();
    py::dict d;
    d["power_mW"] = s.power;
    d["centroid_mm"] = s.centroid;
    d["fwhm_mm"] = s.fwhm;
    d["rmsWidth_mm"] = s.rmsWidth;
    d["peakIrradiance_mW_per_mm"] = s.peakIrradiance;
    d["rays"] = s.rays;
    d["coherent"] = s.coherent;
    d["beams"] = s.beams;
    d["visibility"] = s.visibility;
    d["polarization"] = lf::describePolarization(s);
    d["s1"] = s.s1;
    d["s2"] = s.s2;
    d["s3"] = s.s3;
    d["dop"] = s.dop;
    d["spectrumPeak_nm"] = lf::spectrumPeak(s);
    d["beamDiameter_mm"] = lf::beamDiameter(r.trace->analysis.beams, r.id);
    return d;
}

py::array_t<double> centres(double lo, double span, size_t n) {
    py::array_t<double> out(py::ssize_t(n), nullptr);
    const double step = n ? span / double(n) : 0;
    for (size_t i = 0; i < n; ++i) out.mutable_at(py::ssize_t(i)) = lo + (double(i) + 0.5) * step;
    return out;
}

py::array_t<float> floats(const std::vector<float>& v) { return py::array_t<float>(py::ssize_t(v.size()), v.data()); }

}  // namespace

PYBIND11_MODULE(lumenfold, m) {
    m.doc() = "Lumenfold optical benches: load, edit, trace, sweep and export from Python.";
    m.attr("__version__") = kLumenfoldVersion;

    m.def("fields", &fieldList, "Every element field: name, kind and, where it has one, the legal range.");
    m.def(
        "presets",
        [] {
            py::list out;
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

    py::class_<Reading>(m, "Reading", "One detector's reading from a trace.")
        .def_property_readonly("name", [](const Reading& r) { return r.detector().name; })
        .def_property_readonly("id", [](const Reading& r) { return r.id; })
        .def_property_readonly("figures", &figuresOf, "Power, centroid, widths, polarization and more, by name.")
        .def_property_readonly(
            "profile", [](const Reading& r) { return floats(r.stats().profile); }, "Power per sensor cell, mW.")
        .def_property_readonly(
            "profile_rgb",
            [](const Reading& r) {
                const lf::DetStats& s = r.stats();
                py::array_t<float> out({py::ssize_t(s.profile.size()), py::ssize_t(3)});
                for (size_t i = 0; i < s.profile.size(); ++i) {
                    out.mutable_at(py::ssize_t(i), 0) = s.profileR[i];
                    out.mutable_at(py::ssize_t(i), 1) = s.profileG[i];
                    out.mutable_at(py::ssize_t(i), 2) = s.profileB[i];
                }
                return out;
            },
            "Red, green and blue weighted power per cell, mW.")
        .def_property_readonly(
            "positions",
            [](const Reading& r) {
                const double size = r.detector().size;
                return centres(-0.5 * size, size, r.stats().profile.size());
            },
            "Centre of each sensor cell across the detector, mm.")
        .def_property_readonly(
            "spectrum", [](const Reading& r) { return floats(r.stats().spectrum); },
            "Received power per spectrum bin, mW.")
        .def_property_readonly(
            "wavelengths",
            [](const Reading& r) {
                const lf::DetStats& s = r.stats();
                return centres(s.specMin, s.specMax - s.specMin, s.spectrum.size());
            },
            "Centre of each spectrum bin, nm.")
        .def_property_readonly(
            "per_wavelength",
            [](const Reading& r) {
                const auto& rows = r.stats().perWl;
                py::array_t<double> out({py::ssize_t(rows.size()), py::ssize_t(3)});
                for (size_t i = 0; i < rows.size(); ++i) {
                    out.mutable_at(py::ssize_t(i), 0) = rows[i].wavelength;
                    out.mutable_at(py::ssize_t(i), 1) = rows[i].power;
                    out.mutable_at(py::ssize_t(i), 2) = rows[i].centroid;
                }
                return out;
            },
            "Rows of wavelength (nm), power (mW) and centroid (mm).")
        .def(
            "csv", [](const Reading& r) { return lf::detectorCsv(r.detector(), r.stats(), &r.trace->analysis.beams); },
            "The reading as the detector's CSV export.")
        .def(
            "export_csv",
            [](const Reading& r, const std::string& path) {
                writeFile(path, lf::detectorCsv(r.detector(), r.stats(), &r.trace->analysis.beams));
            },
            py::arg("path"))
        .def("__repr__", [](const Reading& r) {
            return "<lumenfold.Reading \"" + r.detector().name + "\" " + lf::formatDouble(r.stats().power) + " mW>";
        });

    py::class_<TraceObject, std::shared_ptr<TraceObject>>(m, "Trace", "The rays and readings of one trace.")
        .def_property_readonly(
            "budget",
            [](const TraceObject& t) {
                const lf::TraceResult& r = t.analysis.trace;
                py::dict d;
                d["emitted_mW"] = r.emitted;
                d["onDetectors_mW"] = r.onDetectors;
                d["absorbed_mW"] = r.absorbed;
                d["leftBench_mW"] = r.leftBench;
                d["sourceRays"] = r.sourceRays;
                d["segments"] = r.segments.size();
                d["limitReached"] = r.limitReached;
                return d;
            },
            "The power budget, as the Readouts panel shows it.")
        .def_property_readonly(
            "segments",
            [](const TraceObject& t) {
                const auto& segs = t.analysis.trace.segments;
                py::array_t<double> out({py::ssize_t(segs.size()), py::ssize_t(6)});
                for (size_t i = 0; i < segs.size(); ++i) {
                    const lf::Segment& s = segs[i];
                    const double row[6] = {s.a.x, s.a.y, s.b.x, s.b.y, s.wavelength, s.power};
                    for (int c = 0; c < 6; ++c) out.mutable_at(py::ssize_t(i), c) = row[c];
                }
                return out;
            },
            "Drawn ray runs: x0, y0, x1, y1 (mm), wavelength (nm), brightness 0..1.")
        .def_property_readonly("detectors",
                               [](const TraceObject& t) {
                                   py::list out;
                                   for (const lf::Element& e : t.scene.elements)
                                       if (e.type == lf::ElemType::Detector) out.append(e.name);
                                   return out;
                               })
        .def(
            "detector", [](const std::shared_ptr<TraceObject>& t, const py::handle& ref) { return readingOf(t, ref); },
            py::arg("detector"), "A detector's reading, by name or id.")
        .def("report", [](const TraceObject& t) { return lf::traceReportText(t.scene, t.analysis); })
        .def("report_json", [](const TraceObject& t) { return lf::traceReportJson(t.scene, t.analysis); })
        .def(
            "export_picture",
            [](const TraceObject& t, const std::string& path, double pixelsPerMm, const std::string& style) {
                std::string error;
                bool written;
                {
                    // A trace is never changed once made, so other threads may run meanwhile.
                    py::gil_scoped_release released;
                    written = exportPicture(t, path, pixelsPerMm, style, error);
                }
                if (!written) valueError(error);
            },
            py::arg("path"), py::arg("pixels_per_mm") = 4.0, py::arg("style") = "",
            "The bench and its rays as .svg, .pdf or .png; style \"paper\" or \"screen\" "
            "(by default paper for .svg and .pdf, as the command line).")
        .def(
            "export_template",
            [](const TraceObject& t, const std::string& path, const std::string& paper) {
                std::string error;
                bool written;
                {
                    py::gil_scoped_release released;
                    written = exportTemplate(t, path, paper, error);
                }
                if (!written) valueError(error);
            },
            py::arg("path"), py::arg("paper") = "a4", "The 1:1 print template, tiled onto a4 or letter pages.");

    py::class_<PySweepTable>(m, "SweepTable", "One row of figures per point of a sweep.")
        .def_property_readonly("columns", [](const PySweepTable& t) { return t.table.columns; })
        .def_property_readonly("data", &PySweepTable::data, "The rows as a 2-D array, one column per name.")
        .def_property_readonly("grid_points", [](const PySweepTable& t) { return t.table.gridPoints; })
        .def_property_readonly("first_point", [](const PySweepTable& t) { return t.table.firstPoint; })
        .def_property_readonly("cancelled", [](const PySweepTable& t) { return t.table.cancelled; })
        .def("__len__", [](const PySweepTable& t) { return t.table.rows(); })
        .def("__getitem__", &PySweepTable::column, py::arg("column"))
        .def(
            "csv", [](const PySweepTable& t) { return lf::sweepCsv(t.table); },
            "As the command line writes it: only the first shard's starts with the header line.")
        .def("json", [](const PySweepTable& t) { return lf::sweepJson(t.table); })
        .def_static("concat", &concatTables, py::arg("tables"), "Shards' tables, in order, as one.");

    py::class_<BenchObject>(m, "Bench", "A breadboard and its elements, with trace settings.")
        .def(py::init([](int width, int depth) {
                 auto b = std::make_unique<BenchObject>();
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
            py::arg("text"))
        .def_static(
            "example",
            [](int index) {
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
                Hold hold(b);
                if (!lf::saveScene(b.scene, path)) valueError("Could not write " + path);
            },
            py::arg("path"))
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
            py::arg("element"))
        .def(
            "add",
            [](BenchObject& b, const py::handle& preset, double x, double y, double angle, const std::string& name) {
                lf::Element e = presetElement(preset);
                e.x = x;
                e.y = y;
                e.angle = angle;
                e.name = name;
                Hold hold(b);
                return b.scene.add(std::move(e))->name;
            },
            py::arg("preset"), py::arg("x") = 0.0, py::arg("y") = 0.0, py::arg("angle") = 0.0, py::arg("name") = "",
            "Adds an element from a preset (name or palette index) and returns its name.")
        .def(
            "remove",
            [](BenchObject& b, const py::handle& ref) {
                Hold hold(b);
                b.scene.remove(elementOf(b.scene, ref).id);
            },
            py::arg("element"))
        .def(
            "get",
            [](BenchObject& b, const py::handle& ref, const std::string& field) {
                Hold hold(b);
                return getField(elementOf(b.scene, ref), field);
            },
            py::arg("element"), py::arg("field"), "A field's value, by element name or id and field name.")
        .def(
            "set",
            [](BenchObject& b, const py::handle& ref, const std::string& field, const py::handle& value) {
                const lf::FieldInfo f = fieldOf(field);
                const std::string text = valueText(value, f.kind);
                Hold hold(b);
                lf::Element& e = elementOf(b.scene, ref);
                std::string error;
                if (!lf::setField(b.scene, e.id, field, text, &error)) valueError(error);
                return getField(e, field);
            },
            py::arg("element"), py::arg("field"), py::arg("value"),
            "Sets a field as the file reader would, repairs included, and returns the value stored.")
        .def(
            "element",
            [](BenchObject& b, const py::handle& ref) {
                Hold hold(b);
                return elementDict(elementOf(b.scene, ref));
            },
            py::arg("element"), "Every field of an element, by name.")
        .def_property(
            "max_interactions",
            [](BenchObject& b) {
                Hold h(b);
                return b.settings.maxInteractions;
            },
            [](BenchObject& b, int v) {
                Hold h(b);
                b.settings.maxInteractions = std::max(0, v);
            })
        .def_property(
            "drop_threshold",
            [](BenchObject& b) {
                Hold h(b);
                return b.settings.dropThreshold;
            },
            [](BenchObject& b, double v) {
                if (!(v >= 0 && v <= 1)) valueError("drop_threshold runs from 0 to 1");
                Hold h(b);
                b.settings.dropThreshold = v;
            })
        .def_property(
            "segment_limit",
            [](BenchObject& b) {
                Hold h(b);
                return b.settings.segmentLimit;
            },
            [](BenchObject& b, int v) {
                Hold h(b);
                b.settings.segmentLimit = std::max(1, v);
            })
        .def_property(
            "beyond_board",
            [](BenchObject& b) {
                Hold h(b);
                return b.settings.beyondBoard;
            },
            [](BenchObject& b, double v) {
                if (!(v >= 0 && v <= 1e6)) valueError("beyond_board runs from 0 to 1e6 mm");
                Hold h(b);
                b.settings.beyondBoard = v;
            })
        .def_property(
            "threads",
            [](BenchObject& b) {
                Hold h(b);
                return b.settings.threads;
            },
            [](BenchObject& b, int v) {
                Hold h(b);
                b.settings.threads = std::max(0, v);
            },
            "Threads one trace uses: 0 for every core.")
        .def_property(
            "interference",
            [](BenchObject& b) {
                Hold h(b);
                return b.interference;
            },
            [](BenchObject& b, bool v) {
                Hold h(b);
                b.interference = v;
            })
        .def("trace", &traceBench, "Traces the bench and analyses every detector (without the interpreter lock).")
        .def("sweep", &sweepBench, py::arg("vary"), py::arg("shard") = py::none(), py::arg("threads") = 0,
             "Traces every point of a grid such as [\"Mirror 1.angle=44:46:0.05\"]; shard=(i, N) runs one N-th.")
        .def(
            "export_parts_csv",
            [](BenchObject& b, const std::string& path) {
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
                return py::make_tuple(lf::serialize(b.scene, true), b.settings.maxInteractions,
                                      b.settings.dropThreshold, b.settings.segmentLimit, b.settings.beyondBoard,
                                      b.settings.threads, b.interference);
            },
            [](const py::tuple& s) {
                if (s.size() != 7) valueError("not a pickled lumenfold.Bench");
                auto b = std::make_unique<BenchObject>();
                if (!lf::deserialize(s[0].cast<std::string>(), b->scene)) valueError("not a pickled lumenfold.Bench");
                b->settings.maxInteractions = s[1].cast<int>();
                b->settings.dropThreshold = s[2].cast<double>();
                b->settings.segmentLimit = s[3].cast<int>();
                b->settings.beyondBoard = s[4].cast<double>();
                b->settings.threads = s[5].cast<int>();
                b->interference = s[6].cast<bool>();
                return b;
            }));

    m.attr("has_picture_export") = exportsAvailable();
}
