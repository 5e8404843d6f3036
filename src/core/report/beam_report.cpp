/*
 * Turns the finished figures of a BeamTrace into JSON, indented text and CSV rows; nothing is
 * traced here, and the scene only supplies element names. The detector functions look the
 * detector's id up in `arrivals`. Each arrival leads by index to its branch, which holds the label
 * and laser, while the arrival's stop holds the figures in both planes. The index is used
 * directly, so arrivals, clips and branches must come from the same trace.
 */
#include "core/report/beam_report.h"

#include <cmath>
#include <cstdio>

#include "core/base/csv_text.h"

namespace lf {

namespace {

// Points into the scene's own element, so it lasts only while that element is unchanged; the JSON
// callers copy the text at once. An id the scene does not hold gives an empty name.
const char* elementName(const Scene& scene, int id) {
    const Element* e = scene.find(id);
    return e ? e->name.c_str() : "";
}

// An infinite wavefront radius (a flat wavefront, at a waist) becomes null.
nlohmann::ordered_json planeJson(const PlaneFigures& f) {
    nlohmann::ordered_json j;
    j["radius_mm"] = f.radius;
    j["waistDistance_mm"] = f.waistDistance;
    j["waistRadius_mm"] = f.waistRadius;
    j["rayleighRange_mm"] = f.rayleighRange;
    j["wavefrontRadius_mm"] =
        std::isfinite(f.wavefrontRadius) ? nlohmann::ordered_json(f.wavefrontRadius) : nlohmann::ordered_json();
    j["gouyPhase_rad"] = f.gouyPhase;
    return j;
}

// The CSV counterpart of the null in planeJson: a figure that is not finite, such as a flat
// wavefront's radius, is written as the word inf.
std::string lengthText(double mm) { return std::isfinite(mm) ? numText(mm, 4) : "inf"; }

}  // namespace

nlohmann::ordered_json detectorBeamsJson(const Scene& scene, const BeamTrace& beams, int detectorId) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    const auto it = beams.arrivals.find(detectorId);
    // A detector without arrivals gives an empty array, not null, since the list was made with
    // array().
    if (it == beams.arrivals.end()) return list;
    for (const BeamArrival& a : it->second) {
        const BeamBranch& b = beams.branches[size_t(a.branch)];
        nlohmann::ordered_json j;
        // What belongs to the whole branch comes from b; power, distance and the plane figures
        // come from the stop, so they hold at this detector.
        j["laser"] = b.laserId;
        j["laserName"] = elementName(scene, b.laserId);
        j["beam"] = b.label;
        j["wavelength_nm"] = b.wavelength;
        j["m2"] = b.m2;
        j["power_mW"] = a.stop.power;
        j["position_mm"] = a.pos;
        j["distance_mm"] = a.stop.distance;
        j["tangential"] = planeJson(a.stop.t);
        j["sagittal"] = planeJson(a.stop.s);
        list.push_back(std::move(j));
    }
    return list;
}

nlohmann::ordered_json lasersJson(const Scene& scene, const BeamTrace& beams) {
    nlohmann::ordered_json lasers = nlohmann::ordered_json::array();
    for (const LaserBeamOf& l : beams.lasers) {
        const LaserBeam& b = l.beam;
        // A braced list becomes a JSON object only while each entry is a pair that starts with a
        // string; one entry of another shape would turn the whole list into an array.
        lasers.push_back({{"id", l.laserId},
                          {"name", elementName(scene, l.laserId)},
                          {"wavelength_nm", b.wavelength},
                          {"m2", b.m2},
                          {"waistRadius_mm", b.waistRadius},
                          {"waistPos_mm", b.waistPos},
                          {"rayleighRange_mm", b.rayleighRange},
                          {"divergence_mrad", b.divergence_mrad},
                          {"diffractionLimited", b.diffractionLimited},
                          {"waistMoved", b.waistMoved}});
    }
    return lasers;
}

// Sets the keys lasers, laserBeams and clipping and replaces earlier values under them; the
// report's other keys stay as they are.
void addBeamsJson(const Scene& scene, const BeamTrace& beams, nlohmann::ordered_json& report) {
    report["lasers"] = lasersJson(scene, beams);

    nlohmann::ordered_json branches = nlohmann::ordered_json::array();
    for (const BeamBranch& b : beams.branches) {
        // Made anew for each branch, because this list and the waists are moved into the branch's
        // object below. A branch without stops still writes an empty array.
        nlohmann::ordered_json elements = nlohmann::ordered_json::array();
        for (const BeamStop& s : b.stops) {
            elements.push_back({{"id", s.elementId},
                                {"name", elementName(scene, s.elementId)},
                                {"distance_mm", s.distance},
                                {"power_mW", s.power},
                                {"radiusTangential_mm", s.t.radius},
                                {"radiusSagittal_mm", s.s.radius}});
        }
        nlohmann::ordered_json waists = nlohmann::ordered_json::array();
        for (const BeamWaist& w : b.waists) {
            waists.push_back({{"plane", w.tangential ? "tangential" : "sagittal"},
                              {"distance_mm", w.distance},
                              {"radius_mm", w.radius},
                              {"x_mm", w.at.x},
                              {"y_mm", w.at.y}});
        }
        branches.push_back({{"laser", b.laserId},
                            {"beam", b.label},
                            {"parent", b.parent},
                            {"wavelength_nm", b.wavelength},
                            {"power_mW", b.power},
                            {"elements", std::move(elements)},
                            {"waists", std::move(waists)}});
    }
    report["laserBeams"] = std::move(branches);

    nlohmann::ordered_json clips = nlohmann::ordered_json::array();
    for (const BeamClip& c : beams.clips) {
        clips.push_back({{"element", c.elementId},
                         {"name", elementName(scene, c.elementId)},
                         {"beam", beams.branches[size_t(c.branch)].label},
                         {"lostFraction", c.lostFraction},
                         {"lost_mW", c.lost_mW},
                         {"text", c.text}});
    }
    report["clipping"] = std::move(clips);
}

std::string detectorBeamsText(const BeamTrace& beams, int detectorId) {
    std::string out;
    const auto it = beams.arrivals.find(detectorId);
    if (it == beams.arrivals.end()) return out;
    for (const BeamArrival& a : it->second) {
        const PlaneFigures &t = a.stop.t, &s = a.stop.s;
        char buf[512];
        // %.4g keeps four significant digits, so 0.51234 prints as 0.5123; snprintf stops at the
        // buffer's 512 bytes, terminator included.
        std::snprintf(buf, sizeof buf,
                      "  Beam %s\n    1/e\u00b2 radius       %.4g / %.4g mm (bench plane / across)\n"
                      "    Waist              %.4g / %.4g mm radius, %.6g / %.6g mm ahead\n",
                      beams.branches[size_t(a.branch)].label.c_str(), t.radius, s.radius, t.waistRadius, s.waistRadius,
                      t.waistDistance, s.waistDistance);
        out += buf;
    }
    return out;
}

std::string detectorBeamsCsv(const BeamTrace& beams, int detectorId) {
    std::string out;
    const auto it = beams.arrivals.find(detectorId);
    if (it == beams.arrivals.end()) return out;
    for (const BeamArrival& a : it->second) {
        const std::string label = beams.branches[size_t(a.branch)].label;
        // Appends one CSV row. Label and quantity are joined first, so csvText handles them as a
        // single field; the unit is appended as it is.
        auto row = [&](const char* quantity, double value, const char* unit) {
            out += csvText("beam " + label + ": " + quantity) + ',' + lengthText(value) + ',' + unit + '\n';
        };
        // Five rows for each plane make ten per arrival, so a detector with two arrivals gives
        // twenty.
        for (bool tangential : {true, false}) {
            const PlaneFigures& f = tangential ? a.stop.t : a.stop.s;
            const std::string plane = tangential ? " (bench plane)" : " (across)";
            row(("1/e\u00b2 radius" + plane).c_str(), f.radius, "mm");
            row(("waist ahead by" + plane).c_str(), f.waistDistance, "mm");
            row(("waist radius" + plane).c_str(), f.waistRadius, "mm");
            row(("Rayleigh range" + plane).c_str(), f.rayleighRange, "mm");
            row(("wavefront radius" + plane).c_str(), f.wavefrontRadius, "mm");
        }
    }
    return out;
}

}  // namespace lf
