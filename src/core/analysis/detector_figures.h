#pragma once
// The figures of a detector's reading, each with its name, unit and how it is
// read: the command line's report, the sweep's rows and the Python module
// all list them from here.
#include <string>
#include <vector>

#include "core/analysis/bench_analysis.h"
#include "core/analysis/detector.h"
#include "core/beams/beam_path.h"
#include "core/beams/beam_tails.h"

namespace lf {

// 1/e² diameter in the bench plane of the strongest laser beam reaching the
// detector; NaN where none does.
double beamDiameter(const BeamTrace& beams, int detectorId);

// A figure of the strongest beam on the detector (path_figures.h); NaN where none arrives.
double strongestPath(const DetStats& stats, double DetectorPath::*figure);
bool hasPaths(const DetStats& stats);
// The strongest beam's delay could be read (its neighbouring wavelengths arrive too).
bool hasDelay(const DetStats& stats);
// The difference between two arms of one source: optical path, mm, or group
// delay, fs; NaN where no source lights the detector by two arms.
double armFigure(const DetStats& stats, bool delay);
bool hasArms(const DetStats& stats);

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
    {"pathLength_mm", "mm", FigureType::Real,
     [](const DetStats& s, const BeamTrace&, int) { return strongestPath(s, &DetectorPath::length_mm); }, false,
     "Path length", "%.3f", hasPaths, nullptr},
    {"opticalPath_mm", "mm", FigureType::Real,
     [](const DetStats& s, const BeamTrace&, int) { return strongestPath(s, &DetectorPath::opl_mm); }, false,
     "Optical path", "%.4f", hasPaths, nullptr},
    {"groupDelay_ps", "ps", FigureType::Real,
     [](const DetStats& s, const BeamTrace&, int) { return strongestPath(s, &DetectorPath::groupDelay_ps); }, false,
     "Group delay", "%.6f", hasDelay, nullptr},
    {"gdd_fs2", "fs\u00b2", FigureType::Real,
     [](const DetStats& s, const BeamTrace&, int) { return strongestPath(s, &DetectorPath::gdd_fs2); }, false, "GDD",
     "%.1f", hasDelay, nullptr},
    {"armDifference_mm", "mm", FigureType::Real,
     [](const DetStats& s, const BeamTrace&, int) { return armFigure(s, false); }, false, "Arm difference", "%.4f",
     hasArms, nullptr},
    // The lasers' power as the rays carry it and as the Gaussian beams' clipping leaves it.
    {"laserRaySum_mW", "mW", FigureType::Real,
     [](const DetStats&, const BeamTrace& beams, int id) { return tailEstimate(beams, id).raySum_mW; }, false, nullptr,
     nullptr, nullptr, nullptr},
    {"laserWithTails_mW", "mW", FigureType::Real,
     [](const DetStats&, const BeamTrace& beams, int id) { return tailEstimate(beams, id).withTails_mW; }, false,
     nullptr, nullptr, nullptr, nullptr},
    {"armDelay_fs", "fs", FigureType::Real, [](const DetStats& s, const BeamTrace&, int) { return armFigure(s, true); },
     false, "Arm delay", "%.2f", hasArms, nullptr},
};

// The names of the figures a sweep row carries for each detector, in order.
std::vector<std::string> detectorFigureNames();

}  // namespace lf
