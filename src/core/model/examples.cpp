#include "core/model/examples.h"

#include <cmath>

#include "core/base/optics_laws.h"
#include "core/base/units.h"
#include "core/base/vec2.h"
#include "core/model/catalog.h"
#include "core/model/geometry.h"

namespace lf {

namespace {

Scene emptyBench() {
    Scene s;
    s.boardWidth = 24;
    s.boardDepth = 18;
    return s;
}

Element placed(Element e, const char* name, double x, double y, double angle) {
    e.name = name;
    e.x = x;
    e.y = y;
    e.angle = angle;
    return e;
}

Element preset(PresetId id, const char* name, double x, double y, double angle) {
    return placed(makePreset(id), name, x, y, angle);
}

Element fresh(ElemType type, const char* name, double x, double y, double angle) {
    Element e;
    e.type = type;
    return placed(e, name, x, y, angle);
}

// A biconvex N-BK7 lens of the given clear diameter and centre thickness,
// rescaled to the focal length and standing on one of its nodal points.
Element solvedLens(const char* name, double focal, double size, double thickness, LensAnchor anchor) {
    Element e;
    e.type = ElemType::Lens;
    e.size = size;
    e.thickness = thickness;
    sanitize(e);
    solveLensForFocal(e, focal);
    e.name = name;
    e.anchor = anchor;
    return e;
}

Element detector(const char* name, double x, double y, double angle, double size) {
    Element e = fresh(ElemType::Detector, name, x, y, angle);
    e.size = size;
    e.pixels = 512;
    return e;
}

Scene transmissionSpectrometer() {
    Scene s = emptyBench();
    const Vec2 src{76.2, 152.4};
    Element lamp = preset(PresetId::Point, "Sunlight (point)", src.x, src.y, 0);
    lamp.specKind = SpectrumKind::Sunlight;
    lamp.bbMin = 400;
    lamp.bbMax = 700;
    lamp.bbSamples = 9;
    lamp.power_mW = 10;
    lamp.rays = 15;
    lamp.spreadDeg = 9;
    s.add(lamp);

    // The source sits in the collimator's front focal point.
    Element collimator = solvedLens("Collimator f=100", 100, kMmPerInch, 4, LensAnchor::FrontNodal);
    collimator.x = src.x + 100;
    collimator.y = src.y;
    s.add(collimator);

    const Vec2 grating{src.x + 165, src.y};
    // The lamp's cone is wider than the optics after the collimator take: its
    // edges, and the spectrum's ends, meet their mounts by design.
    Element g = preset(PresetId::GratingT, "Grating 600/mm", grating.x, grating.y, 0);
    g.size = 30;
    // What it does not send to the sensor or the dump leaves the board.
    g.expected = "mount_collision stray_light:1";
    s.add(g);

    // First order at 550 nm leaves the grating at phi.
    const double phiDeg = degrees(std::asin(gratingSineStep(1, 550, g.linesPerMm)));
    const Vec2 axis = dirFromDeg(phiDeg);
    Element focus = solvedLens("Focusing lens f=150", 150, 40, 6, LensAnchor::FrontNodal);
    const Vec2 front = grating + 75 * axis;
    focus.x = front.x;
    focus.y = front.y;
    focus.angle = phiDeg;
    focus.expected = "mount_collision";
    const Element* stored = s.add(focus);

    const LensInfo li = lensInfo(*stored, kDLineNm);
    const Vec2 sensor = elementOrigin(*stored) + (li.rearNodal + 150) * axis;
    Element lineSensor = detector("Line sensor", sensor.x, sensor.y, phiDeg + 180, 40);
    lineSensor.expected = "mount_collision";
    s.add(lineSensor);

    Element dump = preset(PresetId::BeamBlock, "Zero-order dump", grating.x + 130, grating.y, 180);
    dump.size = 30;
    s.add(dump);
    return s;
}

// The m = +1 order at 550 nm must leave the grating toward the focusing
// mirror; the angle is scanned in 0.01 degree steps and the first best kept.
double searchGratingAngle(const Element& grating, Vec2 incoming, Vec2 toFocus) {
    double best = INFINITY, bestPhi = -180;
    for (double phi = -180; phi < 180; phi += 0.01) {
        const Vec2 u = dirFromDeg(phi);
        if (!(dot(u, incoming) < 0)) continue;
        const Vec2 v{-u.y, u.x};
        Vec2 out;
        if (!gratingOrder({dot(incoming, u), dot(incoming, v)}, 1, grating.linesPerMm, 550, true, out)) continue;
        const double score = 1 - dot(out.x * u + out.y * v, toFocus);
        if (score < best) {
            best = score;
            bestPhi = phi;
        }
    }
    return bestPhi;
}

Scene czernyTurner() {
    Scene s = emptyBench();
    Element lamp = preset(PresetId::Point, "Entrance (CFL lamp)", 120, 310, 3.972495940750659);
    lamp.specKind = SpectrumKind::Cfl;
    lamp.bbMin = 450;
    lamp.bbMax = 650;
    lamp.bbSamples = 9;
    lamp.power_mW = 10;
    lamp.rays = 13;
    lamp.spreadDeg = 5;
    s.add(lamp);

    Element collimating = preset(PresetId::ConcaveMirror, "Collimating mirror", 480, 335, -167.01997454777657);
    collimating.size = 50;
    collimating.roc = 730.7457445046277;
    // The lamp overfills both mirrors a little: their mounts catch the edges.
    collimating.expected = "mount_collision";
    s.add(collimating);

    Element grating = preset(PresetId::GratingR, "Reflection grating 600/mm", 215, 228, 0);
    grating.size = 50;
    grating.angle = searchGratingAngle(grating, {-0.927265199815956, -0.37440519388795207},
                                       {0.9320706634168335, -0.3622765220072976});
    // What it does not send to the focusing mirror leaves the board.
    grating.expected = "stray_light:1";
    s.add(grating);

    Element focusing = preset(PresetId::ConcaveMirror, "Focusing mirror", 480, 125, 167.39371652053808);
    focusing.size = 70;
    focusing.roc = 728.2525376775376;
    focusing.expected = "mount_collision";
    s.add(focusing);

    s.add(detector("Line sensor", 120.86492845163514, 149.939935524192, -3.9724959407506595, 60));
    return s;
}

Scene beamExpander() {
    Scene s = emptyBench();
    Element laser = preset(PresetId::Laser, "HeNe laser", 76.2, 228.6, 0);
    laser.rays = 7;
    s.add(laser);

    // The two focal points coincide between the lenses.
    const double l1 = laser.x + 75;
    Element first = solvedLens("L1 f=25", 25, kMmPerInch / 2, 3, LensAnchor::RearNodal);
    first.x = l1;
    first.y = laser.y;
    s.add(first);

    const double l2 = l1 + 25 + 100;
    Element second = solvedLens("L2 f=100", 100, kMmPerInch, 4, LensAnchor::FrontNodal);
    second.x = l2;
    second.y = laser.y;
    s.add(second);

    s.add(detector("Beam profiler", l2 + 150, laser.y, 180, 20));
    return s;
}

Scene dichroicSplitter() {
    Scene s = emptyBench();
    Element beam = preset(PresetId::Collimated, "White collimated beam", 76.2, 203.2, 0);
    beam.size = 10;
    beam.bbSamples = 9;
    beam.power_mW = 9;
    beam.rays = 9;
    s.add(beam);

    const double dichroicX = beam.x + 175, splitterX = dichroicX + 150;
    s.add(preset(PresetId::Dichroic, "Dichroic (reflects 400-520 nm)", dichroicX, beam.y, 135));
    s.add(detector("Blue channel", dichroicX, beam.y + 150, -90, kMmPerInch));
    s.add(preset(PresetId::BeamSplitter, "50/50 splitter", splitterX, beam.y, 135));
    s.add(detector("Reflected arm", splitterX, beam.y + 150, -90, kMmPerInch));
    s.add(detector("Transmitted arm", splitterX + 130, beam.y, 180, kMmPerInch));
    return s;
}

Scene michelson() {
    Scene s = emptyBench();
    Element laser = preset(PresetId::Laser, "HeNe laser", 90, 250, 0);
    laser.rays = 11;
    // Half the recombined light goes back along the input: on a real bench, into the housing too,
    // by way of either arm.
    laser.expected = "mount_collision stray_light:5 stray_light:6";
    s.add(laser);

    const double l1 = laser.x + 70, l2 = l1 + 20 + 100;
    Element first = solvedLens("Expander L1 f=20", 20, kMmPerInch / 2, 3, LensAnchor::RearNodal);
    first.x = l1;
    first.y = laser.y;
    // What passes the housing on its way back leaves the board behind it.
    first.expected = "stray_light:1";
    s.add(first);
    Element second = solvedLens("Expander L2 f=100", 100, kMmPerInch, 4, LensAnchor::FrontNodal);
    second.x = l2;
    second.y = laser.y;
    s.add(second);

    const Vec2 cube{390, laser.y};
    Element splitter = preset(PresetId::BeamSplitter, "50/50 cube", cube.x, cube.y, 135);
    splitter.size = 32;
    splitter.cube = true;
    s.add(splitter);

    // The arms' mirrors send the beams straight back by design.
    Element fixedMirror = preset(PresetId::FlatMirror, "Fixed mirror", cube.x + 140, cube.y, 180);
    fixedMirror.expected = "square_on";
    s.add(fixedMirror);
    // Tilted 0.01 degrees so that the two arms meet at a slight angle and fringes form.
    Element movingMirror = preset(PresetId::FlatMirror, "Moving mirror", cube.x, cube.y + 140, -89.99);
    movingMirror.expected = "square_on";
    s.add(movingMirror);
    s.add(detector("Output port", cube.x, cube.y - 130, 90, 20));
    return s;
}

Scene simplePolarization() {
    Scene s = emptyBench();
    Element lamp = preset(PresetId::Point, "White point source", 239, 231, 0);
    lamp.specKind = SpectrumKind::Flat;
    lamp.bbMin = 420;
    lamp.bbMax = 680;
    lamp.bbSamples = 9;
    lamp.power_mW = 1;
    lamp.rays = 5;
    lamp.size = 5;
    lamp.spreadDeg = 20;
    s.add(lamp);

    Element pbs = preset(PresetId::PbsCube, "PBS cube", 313.3, 231, 135);
    pbs.size = kMmPerInch;
    s.add(pbs);
    Element analyzer = preset(PresetId::Polarizer, "Analyzer at 45°", 313.3, 289.4, 90);
    analyzer.axisDeg = 45;
    s.add(analyzer);
    // The source's 20 degree cone is wider than the sensors: their mounts catch its edges.
    for (Element arm : {detector("s arm (after analyzer)", 313.3, 329.2, -90, 15),
                        detector("p arm (transmitted)", 380.4, 231, 180, 15)}) {
        arm.expected = "mount_collision";
        s.add(arm);
    }
    return s;
}

Scene polarizationOptics() {
    Scene s = emptyBench();
    Element laser = preset(PresetId::Laser, "Laser (linear 0°)", 80, 230, 0);
    laser.rays = 7;
    s.add(laser);

    const double cubeX = laser.x + 230, quarterX = cubeX + 110, analyzerX = quarterX + 90;
    s.add(preset(PresetId::HalfWave, "λ/2 plate at 22.5°", laser.x + 110, laser.y, 0));
    Element pbs = preset(PresetId::PbsCube, "PBS cube", cubeX, laser.y, 135);
    pbs.size = kMmPerInch;
    s.add(pbs);
    s.add(detector("s arm (reflected)", cubeX, laser.y + 130, -90, 15));
    s.add(preset(PresetId::QuarterWave, "λ/4 plate at 45°", quarterX, laser.y, 0));
    Element analyzer = preset(PresetId::Polarizer, "Analyzer", analyzerX, laser.y, 0);
    analyzer.axisDeg = 90;
    s.add(analyzer);
    s.add(detector("p arm (after analyzer)", analyzerX + 80, laser.y, 180, 15));
    return s;
}

}  // namespace

const std::vector<Example>& examples() {
    static const std::vector<Example> table = {
        {ExampleId::TransmissionSpectrometer, "Transmission-grating spectrometer", transmissionSpectrometer},
        {ExampleId::CzernyTurner, "Czerny-Turner spectrometer", czernyTurner},
        {ExampleId::BeamExpander, "Keplerian beam expander", beamExpander},
        {ExampleId::DichroicSplitter, "Dichroic + beam splitter", dichroicSplitter},
        {ExampleId::Michelson, "Michelson interferometer", michelson},
        {ExampleId::SimplePolarization, "Simple polarization (PBS + analyzer)", simplePolarization},
        {ExampleId::PolarizationOptics, "Polarization optics", polarizationOptics},
    };
    return table;
}

Scene makeExample(ExampleId id) {
    for (const Example& example : examples())
        if (example.id == id) return example.make();
    return examples().back().make();  // an id cast from a number no entry has
}

namespace {

const Example& atPosition(int index) {
    const std::vector<Example>& table = examples();
    return index >= 0 && size_t(index) < table.size() ? table[size_t(index)] : table.back();
}

}  // namespace

int exampleCount() { return int(examples().size()); }

const char* exampleName(int index) { return atPosition(index).title; }

Scene makeExample(int index) { return atPosition(index).make(); }

}  // namespace lf
