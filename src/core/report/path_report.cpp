/*
 * Reports the beam paths that reach a detector, as JSON for the trace report and as CSV rows for
 * the detector's figures. Both walk st.paths in the order given and turn element ids into names
 * through the same helper. Figures that may not exist are kept as null or as an empty cell, so a
 * path has the same entries whether or not they could be worked out.
 */
#include "core/report/path_report.h"

#include <cmath>

#include "core/analysis/path_figures.h"
#include "core/base/csv_text.h"

namespace lf {

namespace {

// An id without an element reads as "#7", so a route keeps its place for it.
std::string nameOf(const Scene& scene, int id) {
    const Element* e = scene.find(id);
    return e ? e->name : "#" + std::to_string(id);
}

// JSON has no way to write NaN or infinity, so those become null.
nlohmann::ordered_json number(double v) { return std::isfinite(v) ? nlohmann::ordered_json(v) : nullptr; }

// The empty text leaves the row in place with its label and unit.
std::string cell(double v, int decimals) { return std::isfinite(v) ? numText(v, decimals) : ""; }

}  // namespace

std::string pathRoute(const Scene& scene, const DetectorPath& p) {
    std::string out;
    for (const PathStop& s : p.stops) out += (out.empty() ? "" : " \u2192 ") + nameOf(scene, s.elementId);
    return out;
}

nlohmann::ordered_json detectorPathsJson(const Scene& scene, const DetStats& st) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const DetectorPath& p : st.paths) {
        nlohmann::ordered_json j;
        j["source"] = nameOf(scene, p.sourceId);
        j["wavelength_nm"] = p.wavelength;
        j["power_mW"] = p.power_mW;
        j["pathLength_mm"] = p.length_mm;
        j["opticalPath_mm"] = p.opl_mm;
        j["groupDelay_ps"] = number(p.groupDelay_ps);
        j["gdd_fs2"] = number(p.gdd_fs2);
        nlohmann::ordered_json via = nlohmann::ordered_json::array();
        for (const PathStop& s : p.stops)
            via.push_back({{"element", nameOf(scene, s.elementId)},
                           {"pathLength_mm", s.length_mm},
                           {"opticalPath_mm", s.opl_mm}});
        j["via"] = std::move(via);
        list.push_back(std::move(j));
    }
    return list;
}

std::string detectorPathsCsv(const Scene& scene, const DetStats& st) {
    std::string out;
    int n = 0;
    for (const DetectorPath& p : st.paths) {
        const std::string k = "path " + std::to_string(++n);
        // pathRoute starts at the first stop, so the source is put in front here. The route is
        // quoted as one cell because it holds element names, and the closing comma leaves the unit
        // empty.
        out += k + " route," + csvText(nameOf(scene, p.sourceId) + " \u2192 " + pathRoute(scene, p)) + ",\n";
        out += k + " length," + numText(p.length_mm, 4) + ",mm\n";
        out += k + " optical path," + numText(p.opl_mm, 6) + ",mm\n";
        out += k + " group delay," + cell(p.groupDelay_ps, 9) + ",ps\n";
        out += k + " GDD," + cell(p.gdd_fs2, 2) + ",fs\u00b2\n";
    }
    double opl = 0, delay = 0;
    // The two rows appear only when armDifference reports a result; it fills opl and delay. The
    // arm delay is in femtoseconds, unlike the picoseconds of the group delays above.
    if (armDifference(st.paths, opl, delay))
        out += "arm difference," + numText(opl, 6) + ",mm\narm delay," + cell(delay, 3) + ",fs\n";
    return out;
}

}  // namespace lf
