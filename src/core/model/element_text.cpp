/*
 * Sums up an element in one short text made from the few fields that matter for its kind: keyData
 * chooses by type and leaves a light source's spectrum to spectrumText.
 */
#include "core/model/element_text.h"

#include <cmath>

#include "core/base/csv_text.h"
#include "core/model/geometry.h"

namespace lf {

namespace {

std::string spectrumText(const Element& e) {
    switch (e.specKind) {
        case SpectrumKind::Single: return numText(e.wavelength, 1) + " nm";
        case SpectrumKind::Lines: {
            std::string s;
            for (size_t i = 0; i < e.lines.size(); ++i) s += (i ? " " : "") + numText(e.lines[i], 1);
            return "lines " + s + " nm";
        }
        case SpectrumKind::Flat: return "flat " + numText(e.bbMin, 0) + "-" + numText(e.bbMax, 0) + " nm";
        case SpectrumKind::Sunlight: return "sunlight " + numText(e.bbMin, 0) + "-" + numText(e.bbMax, 0) + " nm";
        case SpectrumKind::Tungsten: return "tungsten " + numText(e.colorTemp, 0) + " K";
        case SpectrumKind::Deuterium: return "deuterium";
        // Leaves the switch for the return below, so that every path yields a text.
        case SpectrumKind::Cfl: break;
    }
    return "fluorescent";
}

}  // namespace

std::string keyData(const Element& e) {
    switch (e.type) {
        case ElemType::Source: return spectrumText(e) + "; " + numText(e.power_mW, 3) + " mW";
        case ElemType::Mirror: {
            if (e.mShape == MirrorShape::Flat) return "R = " + numText(e.reflectivity * 100, 1) + " %";
            return "ROC = " + numText(e.roc, 1) + " mm; R = " + numText(e.reflectivity * 100, 1) + " %";
        }
        case ElemType::Lens: {
            // The focal length is taken at the d line, whatever wavelengths the bench's sources
            // emit. A lens without net power has no finite one and reads "infinite".
            const double f = lensInfo(e, kDLineNm).efl;
            return "f = " + (std::isfinite(f) ? numText(f, 1) + " mm" : std::string("infinite")) + "; " +
                   numText(e.thickness, 1) + " mm thick";
        }
        case ElemType::Grating: return numText(e.linesPerMm, 0) + " lines/mm";
        case ElemType::BeamSplitter:
            // What is neither reflected nor lost counts as transmitted: splitR 0.5 with splitLoss
            // 0.1 reads "R/T = 50/40 %".
            return "R/T = " + numText(e.splitR * 100, 0) + "/" + numText((1 - e.splitR - e.splitLoss) * 100, 0) + " %";
        case ElemType::Dichroic: {
            std::string s = "reflects";
            for (const Band& b : e.bands) s += " " + numText(b.lo, 0) + "-" + numText(b.hi, 0);
            return s + " nm";
        }
        case ElemType::Detector: return std::to_string(e.pixels) + " pixels";
        case ElemType::Aperture: return "opening " + numText(e.opening, 2) + " mm";
        case ElemType::Polarizer: return "axis " + numText(e.axisDeg, 1) + " deg";
        case ElemType::WavePlate: return numText(e.retardWaves, 3) + " waves; axis " + numText(e.axisDeg, 1) + " deg";
        // A beam block has no key data, so callers must expect an empty text.
        case ElemType::BeamBlock: break;
    }
    return "";
}

}  // namespace lf
