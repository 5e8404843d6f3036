// lumenfold.Trace and lumenfold.Reading: the rays and readings of one trace.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <memory>
#include <vector>

#include "core/analysis/detector_figures.h"
#include "core/model/archive.h"
#include "core/report/beam_report.h"
#include "core/report/csv_export.h"
#include "core/report/path_report.h"
#include "core/report/polarization_text.h"
#include "core/report/trace_report.h"
#include "python/bindings.h"

namespace {

// One detector's reading from a trace.
struct Reading {
    // Shared ownership keeps the trace alive for as long as a reading of it exists, even after
    // Python has dropped the Trace. The references returned below point into it.
    std::shared_ptr<TraceObject> trace;
    int id = 0;

    // The result of find is used unchecked. That rests on `id` naming an element of this trace's
    // own scene, which holds because readingOf and Trace.detectors both take it from there.
    const lf::Element& detector() const { return *trace->scene.find(id); }
    // at() throws std::out_of_range when the analysis holds no figures for this id, and pybind11
    // raises that as IndexError.
    const lf::DetStats& stats() const { return trace->analysis.detStats.at(id); }
};

// The reference is looked up in the scene stored with the trace, not in the bench as it stands
// now, so a detector renamed since is still found under the name it had when traced.
Reading readingOf(const std::shared_ptr<TraceObject>& t, const py::handle& ref) {
    const lf::Element& e = elementOf(t->scene, ref);
    if (e.type != lf::ElemType::Detector) keyError("\"" + e.name + "\" is not a detector");
    return Reading{t, e.id};
}

// Every figure is read as a double, and this gives it back its Python type: a count of 3.0 becomes
// the int 3, a flag of 1.0 becomes True, and a real number stays a float.
py::object figureObject(const lf::DetectorFigure& f, double v) {
    switch (f.type) {
        case lf::FigureType::Count: return py::int_(int64_t(v));
        case lf::FigureType::Flag: return py::bool_(v != 0);
        case lf::FigureType::Real: break;
    }
    return py::float_(v);
}

// Entries follow the order of lf::kDetectorFigures, since a Python dict keeps insertion order.
// figuresDoc walks the same table by the same group rule, so a change to one belongs in the other
// too.
py::dict figuresOf(const Reading& r) {
    const lf::DetStats& s = r.stats();
    py::dict d;
    // Groups are told apart by pointer, not by text, so the figures of a group must stand together
    // and share one string for its heading entry to be added once.
    const char* group = nullptr;
    for (const lf::DetectorFigure& f : lf::kDetectorFigures) {
        // The polarization in words comes before the Stokes figures.
        if (f.group && f.group != group) d[f.group] = lf::describePolarization(s);
        // This is set for ungrouped figures too, so a null group ends the one before it.
        group = f.group;
        d[f.name] = figureObject(f, f.read(s, r.trace->analysis.beams, r.id));
    }
    return d;
}

// Cuts the span into n equal cells and returns their middles: lo = -5, span = 10 and n = 4 give a
// step of 2.5 and the centres -3.75, -1.25, 1.25 and 3.75. With n = 0 the division is skipped and
// the array is empty.
py::array_t<double> centres(double lo, double span, size_t n) {
    py::array_t<double> out(py::ssize_t(n), nullptr);
    const double step = n ? span / double(n) : 0;
    for (size_t i = 0; i < n; ++i) out.mutable_at(py::ssize_t(i)) = lo + (double(i) + 0.5) * step;
    return out;
}

// With no base object given, pybind11 copies the values, so the array neither depends on the
// trace's lifetime nor lets Python write into it.
py::array_t<float> floats(const std::vector<float>& v) { return py::array_t<float>(py::ssize_t(v.size()), v.data()); }

// The help text is built from the figure table itself, so a figure added there shows up in the
// documentation without an edit here.
std::string figuresDoc() {
    std::string doc = "Every figure of the reading, by name:";
    const char* group = nullptr;
    for (const lf::DetectorFigure& f : lf::kDetectorFigures) {
        if (f.group && f.group != group) doc += std::string(" ") + f.group + " (in words),";
        group = f.group;
        // The unit is tested for an empty string, not for null, so each table entry needs a unit
        // string, if only "". A unit of "mW" adds " (mW)" after the name.
        doc += std::string(" ") + f.name + (*f.unit ? std::string(" (") + f.unit + ")" : "") + ",";
    }
    // Each entry ends in a comma, so the last one is turned into the full stop.
    doc.back() = '.';
    return doc;
}

}  // namespace

// The result holds its own scene beside the analysis made from it, so ids in the readings keep
// matching whatever happens to the bench afterwards.
std::shared_ptr<TraceObject> traceBench(BenchObject& b) {
    auto t = std::make_shared<TraceObject>();
    // The interpreter lock goes before the bench's mutex is waited for. Waiting with it held could
    // deadlock against a thread that has the mutex and wants the interpreter. On return the
    // destructors run in reverse, so the mutex is freed before the interpreter lock is taken back.
    py::gil_scoped_release released;
    std::lock_guard<std::mutex> lock(b.busy);
    t->scene = b.scene;
    // The analysis works in the bench's own workspace, so the mutex has to cover this whole call
    // and not just the copying of the scene.
    lf::analyzeBench(t->scene, b.settings, b.interference, b.workspace, t->analysis);
    return t;
}

// Reading is registered ahead of Trace, whose methods return it, so that their generated
// signatures show the Python name.
void bindTrace(py::module_& m) {
    py::class_<Reading>(m, "Reading", "One detector's reading from a trace.")
        .def_property_readonly(
            "name", [](const Reading& r) { return r.detector().name; }, "The detector's name.")
        .def_property_readonly(
            "id", [](const Reading& r) { return r.id; }, "The detector's id.")
        .def_property_readonly("figures", &figuresOf, figuresDoc().c_str())
        .def_property_readonly(
            "profile", [](const Reading& r) { return floats(r.stats().profile); }, "Power per sensor cell, mW.")
        .def_property_readonly(
            "profile_rgb",
            [](const Reading& r) {
                const lf::DetStats& s = r.stats();
                py::array_t<float> out({py::ssize_t(s.profile.size()), py::ssize_t(3)});
                // The loop is bounded by `profile` alone, so the three colour vectors must each
                // have at least as many cells.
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
                // Positions are measured from the detector's middle, so they run from minus half
                // its size to plus half.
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
                // The bins share the range from specMin to specMax equally, so the second argument
                // is the width of that range, not its upper end.
                return centres(s.specMin, s.specMax - s.specMin, s.spectrum.size());
            },
            "Centre of each spectrum bin, nm.")
        .def_property_readonly(
            "per_wavelength",
            [](const Reading& r) {
                const auto& rows = r.stats().perWl;
                // With no wavelengths the shape is still (0, 3), so code that picks a column keeps
                // working on an empty reading.
                py::array_t<double> out({py::ssize_t(rows.size()), py::ssize_t(3)});
                for (size_t i = 0; i < rows.size(); ++i) {
                    out.mutable_at(py::ssize_t(i), 0) = rows[i].wavelength;
                    out.mutable_at(py::ssize_t(i), 1) = rows[i].power;
                    out.mutable_at(py::ssize_t(i), 2) = rows[i].centroid;
                }
                return out;
            },
            "Rows of wavelength (nm), power (mW) and centroid (mm).")
        .def_property_readonly(
            "paths",
            [](const Reading& r) {
                // Going through JSON text lets Python's own parser build the lists and dicts, with
                // no converter to keep in step with the C++ structure. The text is made anew at
                // each access, so a caller in a loop does well to keep the result. Trace.beams
                // works the same way.
                const std::string text = lf::detectorPathsJson(r.trace->scene, r.stats()).dump();
                return py::module_::import("json").attr("loads")(text);
            },
            "Each beam on the detector, strongest first: its source, wavelength, power, path length, optical path, "
            "group delay, GDD and the elements it meets.")
        .def(
            "csv", [](const Reading& r) { return lf::detectorCsv(r.detector(), r.stats(), &r.trace->analysis.beams, &r.trace->scene); },
            "The reading as the detector's CSV export.")
        .def(
            "export_csv",
            [](const Reading& r, const std::string& path) {
                // The arguments are the same as in csv(), so the file and the string hold the same
                // text. Change both together.
                writeFile(path, lf::detectorCsv(r.detector(), r.stats(), &r.trace->analysis.beams, &r.trace->scene));
            },
            py::arg("path"), "Writes the detector's CSV export.")
        .def(
            "plot",
            [](const py::object& self, const py::object& ax) { return notebookHelper("plot_reading")(self, ax); },
            py::arg("ax") = py::none(),
            "Plots the irradiance profile and the spectrum with matplotlib and returns the figure: on a new figure, "
            "or on ax, one Axes (the profile alone) or two.")
        .def("_repr_html_", [](const py::object& self) { return notebookHelper("reading_html")(self); })
        .def("__repr__", [](const Reading& r) {
            return "<lumenfold.Reading \"" + r.detector().name + "\" " + lf::formatDouble(r.stats().power) + " mW>";
        });

    m.def(
        "figure_units",
        [] {
            py::dict d;
            // Only the table's own figures are listed. The group entries in words that figuresOf
            // adds have no key here, so a caller looking up units must allow for that.
            for (const lf::DetectorFigure& f : lf::kDetectorFigures) d[f.name] = f.unit;
            return d;
        },
        "Each figure of a reading by name, with its unit (empty for counts, flags and ratios).");

    // The shared_ptr holder is what lets `detectors` and `detector` receive the owning pointer and
    // hand it on to each Reading.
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
                d["ghosts_mW"] = r.ghosts;
                d["sourceRays"] = r.sourceRays;
                // This is the number of drawn runs; the runs themselves come from the `segments`
                // property.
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
                    // The order here fixes the meaning of the array's columns, which have no names
                    // in Python, so it must match the docstring.
                    const double row[6] = {s.a.x, s.a.y, s.b.x, s.b.y, s.wavelength, s.power};
                    for (int c = 0; c < 6; ++c) out.mutable_at(py::ssize_t(i), c) = row[c];
                }
                return out;
            },
            "Drawn ray runs: x0, y0, x1, y1 (mm), wavelength (nm), brightness 0..1.")
        .def_property_readonly(
            "detectors",
            [](const std::shared_ptr<TraceObject>& t) {
                py::dict out;
                for (const lf::Element& e : t->scene.elements) {
                    const py::str name(e.name);
                    // Where detectors share a name, the first in bench order keeps the key. The
                    // others are left out of this dict and can be reached by id through
                    // detector().
                    if (e.type == lf::ElemType::Detector && !out.contains(name)) out[name] = Reading{t, e.id};
                }
                return out;
            },
            "Each detector's reading by name, in bench order (iterating gives the names).")
        .def_property_readonly(
            "beams",
            [](const TraceObject& t) {
                const std::string text = lf::lasersJson(t.scene, t.analysis.beams).dump();
                return py::module_::import("json").attr("loads")(text);
            },
            "Each laser's Gaussian beam as it leaves the laser, one dict per laser and wavelength: name, "
            "wavelength_nm, m2, waistRadius_mm, waistPos_mm (from the exit), rayleighRange_mm, divergence_mrad "
            "(full angle), diffractionLimited and waistMoved.")
        .def(
            "detector", [](const std::shared_ptr<TraceObject>& t, const py::handle& ref) { return readingOf(t, ref); },
            py::arg("detector"), "A detector's reading, by name or id.")
        .def(
            "report", [](const TraceObject& t) { return lf::traceReportText(t.scene, t.analysis); },
            "The command line's trace report.")
        .def(
            "report_json", [](const TraceObject& t) { return lf::traceReportJson(t.scene, t.analysis); },
            "The command line's trace report as JSON.")
        .def(
            "export_picture",
            [](const TraceObject& t, const std::string& path, double pixelsPerMm, const std::string& style) {
                // The message and the result live outside the block below because valueError
                // raises a Python exception, which needs the interpreter lock back first.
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
                    // As in export_picture, the lock is released for the export alone and is held
                    // again before any error is raised.
                    py::gil_scoped_release released;
                    written = exportTemplate(t, path, paper, error);
                }
                if (!written) valueError(error);
            },
            py::arg("path"), py::arg("paper") = "a4", "The 1:1 print template, tiled onto a4 or letter pages.")
        .def(
            "figures_frame", [](const py::object& self) { return notebookHelper("figures_frame")(self); },
            "Every detector's figures as a pandas DataFrame, one row per detector.")
        .def("_repr_svg_", [](const TraceObject& t) { return notebookPicture(t, false); })
        .def("_repr_png_", [](const TraceObject& t) { return notebookPicture(t, true); })
        .def("_repr_html_", [](const py::object& self) { return notebookHelper("trace_html")(self); });
}
