/*
 * Writes a detector's reading and the bench's parts list as CSV text, built row by row in one
 * string. Names and descriptions go through csvText and numbers through numText with a fixed count
 * of decimals per column. The detector's blocks follow one another in a set order, since rows
 * added by the beam and path reports belong to the figures block and have to come before the empty
 * line that ends it. The position and wavelength of a bin aren't stored but worked out from its
 * index.
 */
#include "core/report/csv_export.h"

#include <cmath>

#include "core/analysis/bench_analysis.h"
#include "core/base/csv_text.h"
#include "core/base/units.h"
#include "core/hardware/bill_of_materials.h"
#include "core/model/board_grid.h"
#include "core/model/element_text.h"
#include "core/model/geometry.h"
#include "core/model/polarization.h"
#include "core/report/beam_report.h"
#include "core/report/path_report.h"
#include "core/report/polarization_text.h"

namespace lf {

namespace {

// The value is written as it stands, so text that may hold a comma or a quote has to pass through
// csvText first.
void figure(std::string& out, const char* quantity, const std::string& value, const char* unit) {
    out += std::string(quantity) + ',' + value + ',' + unit + '\n';
}

}  // namespace

std::string detectorCsv(const Element& detector, const DetStats& st, const BeamTrace* beams, const Scene* scene) {
    std::string out = "quantity,value,unit\n";
    figure(out, "detector", csvText(detector.name), "");
    figure(out, "power", numText(st.power, 6), "mW");
    figure(out, "centroid", numText(st.centroid, 4), "mm");
    figure(out, "FWHM", numText(st.fwhm, 4), "mm");
    figure(out, "RMS width", numText(st.rmsWidth, 4), "mm");
    figure(out, "peak irradiance", numText(st.peakIrradiance, 6), "mW/mm");
    figure(out, "rays", std::to_string(st.rays), "");
    figure(out, "fringe visibility", numText(st.visibility, 4), "");
    figure(out, "polarization", csvText(describePolarization(st)), "");
    figure(out, "spectrum peak", numText(spectrumPeak(st), 2), "nm");
    // These rows carry on the quantity, value, unit block; a null pointer just leaves them out.
    if (beams) out += detectorBeamsCsv(*beams, detector.id);
    if (scene) out += detectorPathsCsv(*scene, st);

    out += "\nposition (mm),power (mW),R (mW),G (mW),B (mW)\n";
    const size_t n = st.profile.size();
    // An empty profile gives a cell of 0 instead of a division by zero, and the loop then writes
    // no rows.
    const double cell = n ? detector.size / double(n) : 0;
    for (size_t i = 0; i < n; ++i) {
        // Positions count from the detector's middle: 10 mm in 5 cells makes 2 mm cells with
        // centres at -4, -2, 0, 2 and 4. The three colour profiles are read with the same index,
        // so they must be at least as long as the power profile.
        const double centre = -0.5 * detector.size + (double(i) + 0.5) * cell;
        out += numText(centre, 4) + ',' + numText(st.profile[i], 9) + ',' + numText(st.profileR[i], 9) + ',' +
               numText(st.profileG[i], 9) + ',' + numText(st.profileB[i], 9) + '\n';
    }

    out += "\nwavelength (nm),power (mW)\n";
    const size_t bins = st.spectrum.size();
    // Rows give the middle of a bin: 400 to 700 nm in 300 bins starts at 400.5 nm.
    const double bin = bins ? (st.specMax - st.specMin) / double(bins) : 0;
    for (size_t i = 0; i < bins; ++i)
        out += numText(st.specMin + (double(i) + 0.5) * bin, 3) + ',' + numText(st.spectrum[i], 9) + '\n';
    return out;
}

std::string partsListCsv(const Scene& scene) {
    std::string out =
        "name,kind,key data,x (mm),y (mm),x (in),y (in),angle (deg),hole column (from left),hole row (from front)" +
        std::string(kPostColumnsHeader) + "\n";
    for (const Element& e : scene.elements) {
        const HolePosition hole = nearestHole(scene, {e.x, e.y});
        // The post columns are appended without a comma here, as their header is above, so both
        // have to bring their own and agree in number.
        out += csvText(e.name) + ',' + csvText(describe(e)) + ',' + csvText(keyData(e)) + ',' + numText(e.x, 2) + ',' +
               numText(e.y, 2) + ',' + numText(e.x / kMmPerInch, 4) + ',' + numText(e.y / kMmPerInch, 4) + ',' +
               numText(e.angle, 2) + ',' + std::to_string(hole.column) + ',' + std::to_string(hole.row) +
               postColumns(scene, e) + '\n';
    }
    return out;
}

}  // namespace lf
