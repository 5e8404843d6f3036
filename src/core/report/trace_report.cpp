/*
 * Writes the result of a bench analysis as text or as JSON: first the power budget, then a section
 * for each detector in the scene's order, then, in the JSON only, the beams. Both forms are driven
 * by the table kDetectorFigures, whose entries know how to read their value from the detector's
 * statistics and the beams. The text leaves out entries without a label or not shown for this
 * reading, while the JSON writes them all. Detectors the analysis has no reading for are still
 * listed, with the values of an empty one.
 */
#include "core/report/trace_report.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/analysis/detector_figures.h"
#include "core/base/length_text.h"
#include "core/model/board_grid.h"
#include "core/model/polarization.h"
#include "core/beams/beam_tails.h"
#include "core/report/beam_report.h"
#include "core/report/path_report.h"
#include "core/report/polarization_text.h"

namespace lf {

namespace {

// The board in millimetres for every board, and in whole inches as well on an
// imperial one, as reports have always given it.
nlohmann::ordered_json boardJson(const Scene& scene) {
    // To the micrometre, so that 24 in reads 609.6 and not 609.5999999999999.
    auto um = [](double mm) { return std::round(mm * 1e3) / 1e3; };
    nlohmann::ordered_json j;
    // The inch keys are present only on an imperial board, so a reader has to look at "grid" or
    // test for them.
    if (!scene.hardware.metric) {
        j["width_in"] = scene.boardWidth;
        j["depth_in"] = scene.boardDepth;
    }
    j["width_mm"] = um(boardWidthMm(scene));
    j["depth_mm"] = um(boardDepthMm(scene));
    j["grid"] = scene.hardware.metric ? "metric" : "imperial";
    j["pitch_mm"] = um(holePitch(scene.hardware));
    return j;
}

// A percentage of the emitted power: 25 of 200 mW gives 12.5. With nothing emitted it is 0, which
// keeps NaN out of the report.
double share(double amount, double emitted) { return emitted > 0 ? 100 * amount / emitted : 0; }

// The attribute lets the compiler check the arguments against the format. It sits on a declaration
// of its own because GCC doesn't take it in this place on a definition.
std::string line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string line(const char* fmt, ...) {
    // Longer text is cut to 511 characters, names included. The newline is added after that, so
    // even a cut line ends properly.
    char buf[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return std::string(buf) + '\n';
}

// Lives at namespace scope because statsOf returns a reference to it.
const DetStats kNoReading;

// Figures are all read as double; the type decides how they appear, so a count of 1200 is written
// as an integer and a flag as true or false.
nlohmann::ordered_json figureJson(const DetectorFigure& f, double v) {
    switch (f.type) {
        case FigureType::Count: return int64_t(v);
        case FigureType::Flag: return v != 0;
        case FigureType::Real: break;
    }
    // A figure that does not exist (no beam to measure) is null.
    return std::isfinite(v) ? nlohmann::ordered_json(v) : nlohmann::ordered_json(nullptr);
}

// The reference points into the analysis or to kNoReading, so it must not outlive the analysis.
const DetStats& statsOf(const BenchAnalysis& a, int id) {
    const auto it = a.detStats.find(id);
    return it == a.detStats.end() ? kNoReading : it->second;
}

}  // namespace

std::string traceReportText(const Scene& scene, const BenchAnalysis& a) {
    const TraceResult& r = a.trace;
    std::string out;
    out += line("Emitted           %s mW", fmtNumber(r.emitted, 6).c_str());
    out += line("On detectors      %s mW  (%.1f %%)", fmtNumber(r.onDetectors, 6).c_str(),
                share(r.onDetectors, r.emitted));
    out += line("Absorbed / lost   %s mW  (%.1f %%)", fmtNumber(r.absorbed, 6).c_str(), share(r.absorbed, r.emitted));
    out += line("Leaves the bench  %s mW  (%.1f %%)", fmtNumber(r.leftBench, 6).c_str(), share(r.leftBench, r.emitted));
    // Ghosts are part of the figures above; a bench without them reads as before.
    if (r.ghosts > 0)
        out += line("Ghosts            %s mW  (%.1f %%)", fmtNumber(r.ghosts, 6).c_str(), share(r.ghosts, r.emitted));
    out += line("Source rays       %d", r.sourceRays);
    out += line("Ray segments      %zu%s", r.segments.size(), r.limitReached ? "  (limit reached)" : "");
    for (const Element& e : scene.elements) {
        if (e.type != ElemType::Detector) continue;
        const DetStats& st = statsOf(a, e.id);
        out += line("\nDetector %s", e.name.c_str());
        // The group of the figure before, used to notice where a new group starts. Pointers are
        // compared, not text, so the figures of a group have to stand together in the table and
        // share one pointer.
        const char* group = nullptr;
        for (const DetectorFigure& f : kDetectorFigures) {
            // The Stokes figures stand for the polarization in words.
            if (f.group && f.group != group) out += line("  %-19s%s", "Polarization", describePolarization(st).c_str());
            // Updated before the skip below, so that a group whose first figure is hidden still
            // gets its polarization line just once.
            group = f.group;
            if (!f.label || (f.shown && !f.shown(st))) continue;
            const double v = f.read(st, a.beams, e.id);
            char value[64];
            // Tested before the figure's own format, which would otherwise print "nan" or "inf".
            if (!std::isfinite(v))
                std::snprintf(value, sizeof value, "not available");
            else if (f.format)
                std::snprintf(value, sizeof value, f.format, v);
            else
                std::snprintf(value, sizeof value, "%s", fmtShort(v, 6).c_str());
            // The space goes in only before a unit that isn't empty.
            out += line("  %-19s%s%s%s", f.label, value, *f.unit ? " " : "", f.unit);
        }
        const TailEstimate tails = tailEstimate(a.beams, e.id);
        if (tails.differs()) out += line("  %-19s%s", "Laser beams", tailText(tails).c_str());
        out += detectorBeamsText(a.beams, e.id);
    }
    return out;
}

std::string traceReportJson(const Scene& scene, const BenchAnalysis& a) {
    const TraceResult& r = a.trace;
    nlohmann::ordered_json j;
    j["board"] = boardJson(scene);
    j["power"] = {{"emitted_mW", r.emitted},       {"onDetectors_mW", r.onDetectors}, {"absorbed_mW", r.absorbed},
                  {"leftBench_mW", r.leftBench},   {"ghosts_mW", r.ghosts},           {"sourceRays", r.sourceRays},
                  {"segments", r.segments.size()}, {"limitReached", r.limitReached}};
    nlohmann::ordered_json detectors = nlohmann::ordered_json::array();
    for (const Element& e : scene.elements) {
        if (e.type != ElemType::Detector) continue;
        const DetStats& st = statsOf(a, e.id);
        nlohmann::ordered_json d;
        d["id"] = e.id;
        d["name"] = e.name;
        const char* group = nullptr;
        for (const DetectorFigure& f : kDetectorFigures) {
            // Has to come before the group's figures are stored, since this assignment replaces
            // the whole object and would wipe them.
            if (f.group && f.group != group) d[f.group] = {{"text", describePolarization(st)}, {"valid", st.polValid}};
            group = f.group;
            // Taken anew for each figure: ordered_json keeps its members in a vector, so adding a
            // key to d can move the others and leave an older reference dangling.
            nlohmann::ordered_json& into = f.group ? d[f.group] : d;
            into[f.name] = figureJson(f, f.read(st, a.beams, e.id));
        }
        d["laserBeams"] = detectorBeamsJson(scene, a.beams, e.id);
        d["paths"] = detectorPathsJson(scene, st);
        detectors.push_back(std::move(d));
    }
    j["detectors"] = std::move(detectors);
    // Adds its keys to the root object itself, after the detectors, and ordered_json keeps them in
    // that order.
    addBeamsJson(scene, a.beams, j);
    // Element names come from files; invalid UTF-8 is replaced, not thrown on.
    return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

}  // namespace lf
