#pragma once
// The beams' path figures (path_figures.h) in the command line's report and the detector CSV.
#include <nlohmann/json.hpp>

#include <string>

#include "core/analysis/detector.h"
#include "core/model/scene.h"

namespace lf {

// Each beam on the detector, strongest first, with the elements it meets.
nlohmann::ordered_json detectorPathsJson(const Scene& scene, const DetStats& st);
// Rows (quantity, value, unit) of the beams on the detector, for its CSV figures.
std::string detectorPathsCsv(const Scene& scene, const DetStats& st);
// The elements a path meets, by name, the detector last: "M1 → BS → Screen".
std::string pathRoute(const Scene& scene, const DetectorPath& p);

}  // namespace lf
