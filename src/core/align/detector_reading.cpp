/*
 * Looks up a detector and a figure by their written names, then reduces a traced bench to that one
 * number. DetectorReader traces the scene afresh at each read and passes the detector's
 * statistics, or default ones when the analysis has no entry for it, to figureReading, which
 * decides between a number and NaN.
 */
#include "core/align/detector_reading.h"

#include <cstring>
#include <limits>

#include "core/model/element_fields.h"

namespace lf {

namespace {
// What a detector the analysis left out reads.
const DetStats kNoReading;
}  // namespace

const DetectorFigure* findDetectorFigure(const std::string& name, std::string* error) {
    for (const DetectorFigure& f : kDetectorFigures)
        if (f.type == FigureType::Real && (name == f.name || name == figureWord(f))) return &f;
    if (error) {
        std::string names;
        for (const DetectorFigure& f : kDetectorFigures)
            if (f.type == FigureType::Real) names += (names.empty() ? "" : ", ") + figureWord(f);
        *error = "no detector figure is called \"" + name + "\" (figures: " + names + ")";
    }
    return nullptr;
}

std::string figureWord(const DetectorFigure& figure) {
    const std::string name = figure.name;
    const std::string unit = figure.unit;
    // The length test keeps at least one letter before the underscore and the index in range.
    // "centroid_mm" with unit "mm" gives "centroid"; a name without that ending stays whole.
    if (!unit.empty() && name.size() > unit.size() + 1 &&
        name.compare(name.size() - unit.size(), unit.size(), unit) == 0 && name[name.size() - unit.size() - 1] == '_')
        return name.substr(0, name.size() - unit.size() - 1);
    return name;
}

const Element* findDetector(const Scene& scene, const std::string& ref, std::string* error) {
    const Element* e = findElement(scene, ref);
    if (e && e->type == ElemType::Detector) return e;
    if (error) *error = e ? e->name + " is not a detector" : "no detector is named \"" + ref + "\"";
    return nullptr;
}

double figureReading(const DetectorFigure& figure, const DetStats& stats, const BeamTrace& beams, int detectorId) {
    const bool place = std::strcmp(figure.unit, "mm") == 0 || std::strcmp(figure.unit, "nm") == 0;
    // Without light a place of 0 would pass for a centred beam, so NaN marks it as no reading. The
    // negated test also catches a NaN power.
    if (place && !(stats.power > 0)) return std::numeric_limits<double>::quiet_NaN();
    return figure.read(stats, beams, detectorId);
}

double DetectorReader::read(const Scene& scene, int detectorId, const DetectorFigure& figure) {
    analyzeBench(scene, settings, interference, workspace, analysis);
    const auto it = analysis.detStats.find(detectorId);
    return figureReading(figure, it == analysis.detStats.end() ? kNoReading : it->second, analysis.beams, detectorId);
}

}  // namespace lf
