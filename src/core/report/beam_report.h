#pragma once
// The Gaussian-beam figures in the command line's report and the CSV files.
#include <nlohmann/json.hpp>

#include <string>

#include "core/beams/beam_path.h"
#include "core/model/scene.h"

namespace lf {

// Each laser beam on one detector, for that detector's entry of the report.
nlohmann::ordered_json detectorBeamsJson(const Scene& scene, const BeamTrace& beams, int detectorId);
// Each laser's Gaussian beam as it leaves the laser, one entry per laser and wavelength.
nlohmann::ordered_json lasersJson(const Scene& scene, const BeamTrace& beams);
// The lasers' beams, every element each branch meets, and what clips them.
void addBeamsJson(const Scene& scene, const BeamTrace& beams, nlohmann::ordered_json& report);

// Lines of the text report for the beams on one detector.
std::string detectorBeamsText(const BeamTrace& beams, int detectorId);

// Rows (quantity, value, unit) of the beams on one detector, for its CSV figures.
std::string detectorBeamsCsv(const BeamTrace& beams, int detectorId);

}  // namespace lf
