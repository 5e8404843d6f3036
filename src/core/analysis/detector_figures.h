#pragma once
// The figures of a detector's reading, each with its name, unit and how it is
// read: the command line's report, the sweep's rows and the Python module
// all list them from here.
#include <string>
#include <vector>

#include "core/analysis/bench_analysis.h"
#include "core/analysis/detector.h"
#include "core/beams/beam_path.h"

namespace lf {

// 1/e² diameter in the bench plane of the strongest laser beam reaching the
// detector; NaN where none does.
double beamDiameter(const BeamTrace& beams, int detectorId);

enum class FigureType { Real, Count, Flag };

struct DetectorFigure {
    const char* name;  // in reports and scripts, and after the detector's name in a sweep column
    const char* unit;  // empty for a count, a flag or a ratio
    FigureType type;
    double (*read)(const DetStats& stats, const BeamTrace& beams, int detectorId);
    bool swept;  // a sweep's rows carry it
    // The text report's line: its words and printf format (null: six significant
    // digits, never an exponent), or no line at all.
    const char* label;
    const char* format;
    bool (*shown)(const DetStats& stats);  // null: always
    // Set for the Stokes figures, which reports group with the polarization in words.
    const char* group;
};

inline constexpr const char* kPolarizationGroup = "polarization";

inline constexpr DetectorFigure kDetectorFigures[] = {
    {"power_mW", "mW", FigureType::Real, [](const DetStats& s, const BeamTrace&, int) { return s.power; }, true,
     "Power received", nullptr, nullptr, nullptr},
    {"centroid_mm", "mm", FigureType::Real, [](const DetStats& s, const BeamTrace&, int) { return s.centroid; }, true,
     "Centroid", "%.4f", nullptr, nullptr},
    {"fwhm_mm", "mm", FigureType::Real, [](const DetStats& s, const BeamTrace&, int) { return s.fwhm; }, true, "FWHM",
     "%.4f", nullptr, nullptr},
    {"rmsWidth_mm", "mm", FigureType::Real, [](const DetStats& s, const BeamTrace&, int) { return s.rmsWidth; }, true,
     nullptr, nullptr, nullptr, nullptr},
    {"peakIrradiance_mW_per_mm", "mW/mm", FigureType::Real,
     [](const DetStats& s, const BeamTrace&, int) { return s.peakIrradiance; }, false, nullptr, nullptr, nullptr,
     nullptr},
    {"rays", "", FigureType::Count, [](const DetStats& s, const BeamTrace&, int) { return double(s.rays); }, false,
     nullptr, nullptr, nullptr, nullptr},
    {"coherent", "", FigureType::Flag, [](const DetStats& s, const BeamTrace&, int) { return s.coherent ? 1.0 : 0.0; },
     false, nullptr, nullptr, nullptr, nullptr},
    {"beams", "", FigureType::Count, [](const DetStats& s, const BeamTrace&, int) { return double(s.beams); }, false,
     nullptr, nullptr, nullptr, nullptr},
    // Fringes need two coherent beams; with fewer the visibility means nothing.
    {"visibility", "", FigureType::Real, [](const DetStats& s, const BeamTrace&, int) { return s.visibility; }, false,
     "Fringe visibility", "%.2f", [](const DetStats& s) { return s.coherent && s.beams > 1; }, nullptr},
    {"s1", "", FigureType::Real, [](const DetStats& s, const BeamTrace&, int) { return s.s1; }, false, nullptr, nullptr,
     nullptr, kPolarizationGroup},
    {"s2", "", FigureType::Real, [](const DetStats& s, const BeamTrace&, int) { return s.s2; }, false, nullptr, nullptr,
     nullptr, kPolarizationGroup},
    {"s3", "", FigureType::Real, [](const DetStats& s, const BeamTrace&, int) { return s.s3; }, false, nullptr, nullptr,
     nullptr, kPolarizationGroup},
    {"dop", "", FigureType::Real, [](const DetStats& s, const BeamTrace&, int) { return s.dop; }, false, nullptr,
     nullptr, nullptr, kPolarizationGroup},
    {"spectrumPeak_nm", "nm", FigureType::Real,
     [](const DetStats& s, const BeamTrace&, int) { return spectrumPeak(s); }, false, "Spectrum peak", "%.1f",
     [](const DetStats& s) { return s.power > 0; }, nullptr},
    {"beamDiameter_mm", "mm", FigureType::Real,
     [](const DetStats&, const BeamTrace& beams, int id) { return beamDiameter(beams, id); }, true, nullptr, nullptr,
     nullptr, nullptr},
};

// The names of the figures a sweep row carries for each detector, in order.
std::vector<std::string> detectorFigureNames();

}  // namespace lf
