/*
 * Finds how strongly one detector figure reacts to each element's turn and shifts, and writes the
 * result as text or JSON. The bench is traced once as it stands, then twice for each element and
 * motion, one step to either side, and the difference gives the slope. From the slope come the
 * effect, which orders the rows, and the movement needed for the chosen change. One reader serves
 * all the traces, while the given scene stays unchanged.
 */
#include "core/align/sensitivity.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/align/detector_reading.h"

namespace lf {

namespace {

double typicalError(Motion motion) { return motion == Motion::Angle ? kKinematicTilt_mrad : kPostPlacement_mm; }

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2g", v);
    return buf;
}

}  // namespace

bool sensitivityTable(const Scene& scene, const std::string& detector, const std::string& figure,
                      const SensitivityOptions& options, SensitivityTable& out, std::string* error) {
    const Element* det = findDetector(scene, detector, error);
    if (!det) return false;
    const DetectorFigure* f = findDetectorFigure(figure, error);
    if (!f) return false;
    DetectorReader reader;
    reader.settings = options.settings;
    reader.interference = options.interference;
    SensitivityTable table;
    table.detector = det->name;
    table.figure = f;
    table.by = options.by;
    table.value = reader.read(scene, det->id, *f);
    // The unmoved reading must exist before any step: it is reported in the table and scales the
    // rounding threshold below.
    if (!std::isfinite(table.value)) {
        if (error) *error = det->name + " reads no " + figureWord(*f) + ": no light reaches it";
        return false;
    }

    Scene moved;
    for (const Element& e : scene.elements) {
        for (Motion motion : {Motion::Angle, Motion::Along, Motion::Across}) {
            const double h = motion == Motion::Angle ? kSensitivityTilt_mrad : kSensitivityShift_mm;
            double side[2];
            for (int k = 0; k < 2; ++k) {
                // Each step starts from a fresh copy, so displacements never add up. The element
                // is found again by id because `e` belongs to the original scene, not to the copy.
                moved = scene;
                moveElement(moved, *moved.find(e.id), motion, k == 0 ? h : -h);
                side[k] = reader.read(moved, det->id, *f);
            }
            SensitivityRow row;
            row.elementId = e.id;
            row.element = e.name;
            row.motion = motion;
            // A difference at the rounding of the figure itself is no effect.
            const double change = side[0] - side[1];
            // The threshold grows with the figure: for a value of 1000 it is 1e-9, for values
            // below 1 it stays 1e-12. A NaN on either side fails this test and so carries on into
            // the slope as the mark of a lost figure.
            const bool none = std::fabs(change) <= 1e-12 * std::max(1.0, std::fabs(table.value));
            // Readings of 2.0125 and 1.9875 mm at steps of 0.01 mrad differ by 0.025, which over
            // 0.02 mrad is a slope of 1.25 mm per mrad. With a typical tilt of 0.1 mrad the effect
            // is 0.125 mm, and a change of 0.1 mm needs 0.08 mrad.
            row.slope = none ? 0 : change / (2 * h);
            // Infinity instead of NaN puts lost figures first and keeps the sort's comparison
            // valid, since NaN has no place in an ordering.
            row.effect = std::isfinite(row.slope) ? std::fabs(row.slope) * typicalError(motion)
                                                  : std::numeric_limits<double>::infinity();
            row.needed = row.slope != 0 ? std::fabs(options.by / row.slope) : std::numeric_limits<double>::infinity();
            table.rows.push_back(row);
        }
    }
    // Stable, so rows of equal effect keep the bench's element order and the order angle, along,
    // across.
    std::stable_sort(table.rows.begin(), table.rows.end(),
                     [](const SensitivityRow& a, const SensitivityRow& b) { return a.effect > b.effect; });
    out = std::move(table);
    return true;
}

std::string sensitivityRowText(const SensitivityTable& table, const SensitivityRow& row) {
    const std::string what = row.element + " " + motionName(row.motion) + ": ";
    const std::string figure = figureWord(*table.figure);
    // Tested before the zero slope and the needed amount, because a NaN slope leaves `needed` NaN
    // too; the text names the step that was tried instead.
    if (!std::isfinite(row.slope))
        return what + number(row.motion == Motion::Angle ? kSensitivityTilt_mrad : kSensitivityShift_mm) + " " +
               motionUnit(row.motion) + " loses the " + figure;
    if (row.slope == 0) return what + "does not move the " + figure;
    const std::string unit = table.figure->unit;
    return what + number(row.needed) + " " + motionUnit(row.motion) + " moves the " + figure + " by " +
           number(table.by) + (unit.empty() ? "" : " " + unit);
}

std::string sensitivityText(const SensitivityTable& table) {
    std::string out;
    for (const SensitivityRow& row : table.rows) out += sensitivityRowText(table, row) + "\n";
    return out;
}

std::string sensitivityJson(const SensitivityTable& table) {
    // Infinite and lost values are null: JSON has no number for them.
    auto value = [](double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); };
    nlohmann::json rows = nlohmann::json::array();
    for (const SensitivityRow& row : table.rows)
        rows.push_back({{"element", row.element},
                        {"motion", motionName(row.motion)},
                        {"unit", motionUnit(row.motion)},
                        {"slope", value(row.slope)},
                        {"effect", value(row.effect)},
                        {"needed", value(row.needed)},
                        {"text", sensitivityRowText(table, row)}});
    const nlohmann::json doc = {{"detector", table.detector},
                                {"figure", table.figure->name},
                                {"unit", table.figure->unit},
                                {"value", value(table.value)},
                                {"by", table.by},
                                {"rows", rows}};
    // Bytes of a name that are not valid UTF-8 are replaced; the library's default handler would
    // throw on them.
    return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace lf
