/*
 * Builds the fixed scenes that the tracer is timed on. Each function returns a new scene by value,
 * filled with parts whose position and angle at() sets; blackBodyGrating() starts from
 * whiteGrating() and changes its source, so edits to the latter reach both.
 */
#include "trace_scenes.h"

#include "core/model/catalog.h"
#include "support/builders.h"

namespace lf::benches {

using lf::testing::at;

Scene cavity() {
    Scene s;
    Element beam = at(makePreset(PresetId::Collimated), 150, 200, 0);
    beam.rays = 2001;
    beam.specKind = SpectrumKind::Single;
    s.add(beam);
    s.add(at(makePreset(PresetId::FlatMirror), 100, 200, 0));
    s.add(at(makePreset(PresetId::BeamSplitter), 300, 200, 135));
    s.add(at(makePreset(PresetId::FlatMirror), 450, 200, 180));
    s.add(at(makePreset(PresetId::FlatMirror), 300, 350, -90));
    s.add(at(makePreset(PresetId::FlatMirror), 300, 50, 90));
    return s;
}

Scene thickLens() {
    Scene s;
    Element point = lf::testing::source(SourceKind::Point, 2000);
    point.specKind = SpectrumKind::Lines;
    point.lines = {450, 500, 550, 600, 650};
    point.spreadDeg = 36;
    s.add(at(point, 50, 230, 0));
    Element lens = makePreset(PresetId::Biconvex);
    lens.r1 = lens.r2 = 200;
    lens.thickness = 40.5;
    lens.size = 174;
    // Chosen by position: whichever material ends the catalogue.
    lens.material = int32_t(glassCatalog().size()) - 1;
    lens.nd = 1.5;
    lens.vd = 200;
    s.add(at(lens, 250, 230, 0));
    Element det = makePreset(PresetId::Detector);
    det.size = 300;
    s.add(at(det, 920, 230, 180));
    return s;
}

Scene whiteGrating() {
    Scene s;
    Element white = makePreset(PresetId::Collimated);
    white.specKind = SpectrumKind::Flat;
    white.bbMin = 400;
    white.bbMax = 700;
    white.bbSamples = 40;
    white.rays = 250;
    s.add(at(white, 50, 230, 0));
    Element grating = makePreset(PresetId::GratingT);
    grating.linesPerMm = 600;
    s.add(at(grating, 150, 230, 0));
    Element det = makePreset(PresetId::Detector);
    det.size = 100;
    // Centres at y = 30, 130, 230, 330 and 430: with a size of 100 the detectors meet edge to edge
    // around the axis at 230.
    for (int i = -2; i <= 2; ++i) s.add(at(det, 450, 230 + 100 * i, 180));
    return s;
}

Scene blackBodyGrating() {
    Scene s = whiteGrating();
    // Element 0 is the source because whiteGrating() adds it first; its range, samples and ray
    // count carry over.
    s.elements[0].specKind = SpectrumKind::Tungsten;
    s.elements[0].colorTemp = 2856;
    return s;
}

}  // namespace lf::benches
