#pragma once
#include <string>

#include "core/analysis/detector.h"
#include "core/beams/beam_path.h"
#include "core/model/scene.h"

namespace lf {

// A detector's reading as CSV in three blocks separated by an empty line: its
// figures (quantity, value, unit), the profile per cell (centre position,
// power, red, green and blue weighted power) and the received spectrum. With
// the beams, the figures end with those of each laser beam on the detector;
// with the scene, with the path of each beam.
std::string detectorCsv(const Element& detector, const DetStats& st, const BeamTrace* beams = nullptr,
                        const Scene* scene = nullptr);

// One row per element: name, kind, the kind's key data, position in mm and
// inches, angle and the nearest board hole.
std::string partsListCsv(const Scene& scene);

}  // namespace lf
