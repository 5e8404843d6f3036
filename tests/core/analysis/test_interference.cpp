#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <vector>

#include "core/analysis/detector.h"
#include "core/analysis/interference.h"
#include "core/model/catalog.h"
#include "core/model/examples.h"
#include "core/model/geometry.h"
#include "core/model/polarization.h"
#include "core/trace/trace.h"
#include "support/builders.h"

namespace lf {
namespace {

using namespace testing;

constexpr double kHeNe = 632.8;

double sum(const std::vector<float>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// Mean spacing of the upward crossings of v through `level`, in cells.
double crossingPeriod(const std::vector<double>& v, double level) {
    std::vector<double> up;
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i - 1] < level && v[i] >= level) up.push_back(i - 1 + (level - v[i - 1]) / (v[i] - v[i - 1]));
    if (up.size() < 2) return 0;
    return (up.back() - up.front()) / (up.size() - 1);
}

// A coherent laser (id 1) and an 8 mm sensor of 256 cells.
struct Bench {
    Scene scene;
    Element detector;

    Bench() {
        Element laser = ofType(ElemType::Source);
        laser.srcKind = SourceKind::Laser;
        laser.coherent = true;
        laser.polKind = PolKind::Linear;
        laser.polAngle = 45;
        laser.coherenceLen = 300;
        // Above the light of any beams the tests make, as a real laser would be.
        laser.power_mW = 10;
        scene.add(laser);
        detector = ofType(ElemType::Detector);
        detector.size = 8;
        detector.pixels = 256;
    }
    Element& laser() { return *scene.find(1); }
    DetStats analyze(const std::vector<DetHit>& hits, bool interference = true) const {
        return analyzeDetector(scene, detector, hits, interference);
    }
};

struct Beam {
    uint64_t path = 1;
    double slope = 0;  // opl change per mm of sensor: a tilted plane wave
    double opl = 100;  // at the sensor centre
    double power = 1;  // spread evenly over the rays
    Jones jones;
    double wavelength = kHeNe;
    int source = 1;
};

// Rays every 0.25 mm from -4 to 4 mm; half of the outer rays' share falls beyond the sensor.
std::vector<DetHit> rays(const Beam& b) {
    const int n = 33;
    std::vector<DetHit> hits;
    for (int i = 0; i < n; ++i) {
        DetHit h;
        h.pos = -4 + 0.25 * i;
        h.power = b.power / n;
        h.wavelength = b.wavelength;
        h.source = b.source;
        h.pathKey = b.path;
        h.rayIndex = i;
        h.opl = b.opl + b.slope * h.pos;
        h.oplSlope = b.slope;
        h.jones = b.jones;
        hits.push_back(h);
    }
    return hits;
}

std::vector<DetHit> join(std::vector<DetHit> a, const std::vector<DetHit>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The power of a beam of rays() that lies on the sensor.
double onSensor(const Beam& b) { return b.power * (1 - 1.0 / 33); }

TEST(Interference, OneBeamAloneHasNoFringes) {
    Bench bench;
    Beam beam;
    beam.slope = 0.01;
    DetStats s = bench.analyze(rays(beam));
    EXPECT_TRUE(s.coherent);
    EXPECT_EQ(s.beams, 1);
    EXPECT_EQ(s.visibility, 0);
    EXPECT_NEAR(s.power, onSensor(beam), 1e-9);
    EXPECT_NEAR(sum(s.profile), s.power, 1e-6);
    EXPECT_NEAR(s.powerIncoherent, beam.power, 1e-12);
    // Even rays give an even wavefront: a flat profile, not smoothed.
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(s.profile[i], s.power / 256, 1e-9) << "cell " << i;
}

TEST(Interference, TwoBeamFringes) {
    const double dSlope = kHeNe * 1e-6 / 0.5;  // 0.5 mm fringes
    const Jones xOnly = axisMatrix(0, std::sqrt(2.0), 0), yOnly = axisMatrix(90, std::sqrt(2.0), 0);
    const struct {
        const char* name;
        double powerB;
        Jones jonesA, jonesB;
        double pathDifference;
        double coherenceLen;
        double visibility;
    } cases[] = {
        {"equal powers, parallel", 1, Jones{}, Jones{}, 0, 300, 1.0},
        {"powers 4 to 1", 0.25, Jones{}, Jones{}, 0, 300, 0.8},
        {"crossed linear polarizations", 1, xOnly, yOnly, 0, 300, 0},
        {"path difference of one coherence length", 1, Jones{}, Jones{}, 2, 2, std::exp(-1.0)},
        {"path difference far beyond the coherence length", 1, Jones{}, Jones{}, 50, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        bench.laser().coherenceLen = c.coherenceLen;
        Beam a, b;
        a.slope = dSlope / 2;
        a.jones = c.jonesA;
        b.path = 2;
        b.slope = -dSlope / 2;
        b.power = c.powerB;
        b.opl += c.pathDifference;
        b.jones = c.jonesB;
        DetStats s = bench.analyze(join(rays(a), rays(b)));
        EXPECT_EQ(s.beams, 2);
        // Cells of 1/16 fringe blur the extremes by up to 1 - cos(pi/16) = 2 %.
        EXPECT_NEAR(s.visibility, c.visibility, 0.03 * c.visibility + 1e-3);
        // Whole fringes on the sensor: interference moves power, it does not make it.
        EXPECT_NEAR(s.power, onSensor(a) + onSensor(b), 2e-3 * s.power);
        if (c.visibility > 0.3) {
            std::vector<double> profile(s.profile.begin(), s.profile.end());
            EXPECT_NEAR(crossingPeriod(profile, s.power / 256) * 8.0 / 256, 0.5, 0.005);
        }
    }
}

// Guards the sub-sampling: fringes many times finer than a cell must average
// out in every cell, not alias into false fringes.
TEST(Interference, FringesFinerThanACellAverageOut) {
    const double dSlope = 0.2;  // 3.2 um fringes on 1 mm cells
    Bench bench;
    bench.detector.pixels = 8;
    Beam a, b;
    a.slope = dSlope / 2;
    b.slope = -dSlope / 2;
    b.path = 2;
    DetStats s = bench.analyze(join(rays(a), rays(b)));
    EXPECT_LT(s.visibility, 0.02);
    for (int c = 0; c < 8; ++c) EXPECT_NEAR(s.profile[c], s.power / 8, 0.02 * s.power / 8) << "cell " << c;
}

TEST(Interference, OnlyOneSourceAtOneWavelengthInterferes) {
    const struct {
        const char* name;
        double wavelengthB;
        bool secondLaser;
        bool fringes;
    } cases[] = {
        {"same laser, same wavelength key", kHeNe + 0.0004, false, true},
        {"same laser, wavelength keys apart", kHeNe + 0.002, false, false},
        {"second laser", kHeNe, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        Beam a, b;
        a.slope = 1e-3;
        b.slope = -1e-3;
        b.path = 2;
        b.wavelength = c.wavelengthB;
        if (c.secondLaser) b.source = bench.scene.add(bench.laser())->id;
        DetStats s = bench.analyze(join(rays(a), rays(b)));
        EXPECT_EQ(s.beams, c.fringes ? 2 : 1);
        if (c.fringes) {
            EXPECT_GT(s.visibility, 0.9);
        } else EXPECT_NEAR(s.visibility, 0, 1e-9);
    }
}

TEST(Interference, SingleRayBeamFillsOneCell) {
    Bench bench;
    DetHit h;
    h.source = 1;
    h.wavelength = kHeNe;
    h.power = 0.7;
    h.pos = (100 + 0.5) * 8.0 / 256 - 4;  // centre of cell 100
    DetStats s = bench.analyze({h});
    EXPECT_EQ(s.beams, 1);
    EXPECT_NEAR(s.profile[100], 0.7, 1e-6);
    EXPECT_NEAR(sum(s.profile), 0.7, 1e-6);
    EXPECT_NEAR(s.fwhm, 8.0 / 256, 1e-12);
    EXPECT_FLOAT_EQ(sum(s.spectrum), s.profile[100]);
}

// Guards the narrow segment of rays meeting at one point: no division by a zero width.
TEST(Interference, RaysOnOnePointStayFinite) {
    const double cellW = 8.0 / 256;
    // A point between the sub-samples of cell 137, and one on its fifth sub-sample.
    for (double pos : {137.6 * cellW - 4, (137 + 4.5 / 8) * cellW - 4}) {
        SCOPED_TRACE(pos);
        Bench bench;
        std::vector<DetHit> hits = rays(Beam{});
        for (DetHit& h : hits) h.pos = pos;
        DetStats s = bench.analyze(hits);
        for (int i = 0; i < 256; ++i) ASSERT_TRUE(std::isfinite(s.profile[i])) << "cell " << i;
        EXPECT_TRUE(std::isfinite(s.power));
        EXPECT_TRUE(std::isfinite(s.visibility));
    }
}

TEST(Interference, CoherentAndIncoherentLightOnOneSensor) {
    Bench bench;
    Element lamp = ofType(ElemType::Source);
    int lampId = bench.scene.add(lamp)->id;
    Beam beam;
    Beam lampBeam;
    lampBeam.source = lampId;
    lampBeam.power = 0.5;
    lampBeam.wavelength = 550;
    DetStats s = bench.analyze(join(rays(beam), rays(lampBeam)));
    EXPECT_TRUE(s.coherent);
    EXPECT_NEAR(s.powerIncoherent, 1.5, 1e-12);
    EXPECT_NEAR(s.power, onSensor(beam) + 0.5, 1e-9);
    // With interference off every hit adds as power.
    DetStats off = bench.analyze(join(rays(beam), rays(lampBeam)), false);
    EXPECT_FALSE(off.coherent);
    EXPECT_NEAR(off.power, 1.5, 1e-12);
}

// Guards the coherent pass against making power out of one beam's own rays:
// overlapping pieces of one wavefront, added in phase at a focus, gave many
// times the emitted power.
TEST(Interference, OneBeamReadsItsIncoherentPower) {
    enum Geometry { Collimated, Diverging, Focused, BeforeFocus, AfterFocus };
    const char* geometryName[] = {"collimated", "diverging", "focused on", "before the focus", "after the focus"};
    int cases = 0;
    for (int rays : {1, 2, 51, 2001})
        for (int pixels : {8, 256, 4096})
            for (Geometry geometry : {Collimated, Diverging, Focused, BeforeFocus, AfterFocus}) {
                SCOPED_TRACE(std::to_string(rays) + " rays, " + std::to_string(pixels) + " pixels, " +
                             geometryName[geometry]);
                Scene scene;
                Element source = makePreset(PresetId::Laser);  // the coherent laser
                source.rays = rays;
                source.size = 10;
                source.x = 100;
                source.y = 200;
                if (geometry == Diverging) {
                    source.srcKind = SourceKind::Point;
                    source.spreadDeg = 3;
                }
                scene.add(source);
                double sensorX = 300;
                if (geometry >= Focused) {
                    Element lens = makePreset(PresetId::Biconvex);
                    lens.lModel = LensModel::Ideal;
                    lens.x = 150;
                    lens.y = 200;
                    scene.add(lens);
                    const double focus = 150 + lensInfo(lens, kHeNe).efl;
                    sensorX = focus + (geometry == BeforeFocus ? -30 : geometry == AfterFocus ? 30 : 0);
                }
                Element sensor = makePreset(PresetId::Detector);
                sensor.x = sensorX;
                sensor.y = 200;
                sensor.pixels = pixels;
                const Element& detector = *scene.add(sensor);
                const std::vector<DetHit> hits = trace(scene, TraceSettings{}).hits[detector.id];
                ASSERT_EQ(hits.size(), size_t(rays));
                DetStats on = analyzeDetector(scene, detector, hits, true);
                DetStats off = analyzeDetector(scene, detector, hits, false);
                ASSERT_TRUE(on.coherent);
                // Every ray's share lies on the sensor here, so the totals agree too.
                EXPECT_NEAR(on.power, off.power, 0.01 * off.power);
                EXPECT_NEAR(sum(on.profile), sum(off.profile), 0.01 * off.power);
                // Cell by cell the incoherent booking, once smoothed as that booking is.
                std::vector<float> smoothed = on.profile;
                for (int i = 0; i < pixels; ++i)
                    smoothed[i] = 0.25f * on.profile[std::max(i - 1, 0)] + 0.5f * on.profile[i] +
                                  0.25f * on.profile[std::min(i + 1, pixels - 1)];
                double worst = 0;
                for (int i = 0; i < pixels; ++i)
                    worst = std::max(worst, std::fabs(double(smoothed[i]) - off.profile[i]));
                EXPECT_LT(worst, 0.01 * off.power);
                // The interfering power equals the plain sum in every well-lit cell.
                EXPECT_EQ(on.visibility, 0);
                ++cases;
            }
    EXPECT_EQ(cases, 60);
}

// Just before the focus of a plano-convex lens the marginal rays have crossed
// the axis: the beam folds into three sheets, whose fringes move light about
// the caustic but add none.
TEST(Interference, CausticMovesLightWithoutMakingIt) {
    for (int rays : {201, 2001})
        for (int pixels : {8, 256, 4096}) {
            SCOPED_TRACE(std::to_string(rays) + " rays, " + std::to_string(pixels) + " pixels");
            Scene scene;
            Element laser = makePreset(PresetId::Laser);
            laser.rays = rays;
            laser.size = 20;
            laser.x = 100;
            laser.y = 200;
            scene.add(laser);
            Element lens = makePreset(PresetId::PlanoConvex);
            lens.x = 150;
            lens.y = 200;
            scene.add(lens);
            Element sensor = makePreset(PresetId::Detector);
            sensor.x = 150 + lens.thickness / 2 + lensInfo(lens, kHeNe).bfl - 0.3;
            sensor.y = 200;
            sensor.pixels = pixels;
            const Element& detector = *scene.add(sensor);
            const std::vector<DetHit> hits = trace(scene, TraceSettings{}).hits[detector.id];
            DetStats on = analyzeDetector(scene, detector, hits, true);
            DetStats off = analyzeDetector(scene, detector, hits, false);
            EXPECT_NEAR(on.power, off.power, 0.005 * off.power);
        }
}

// Found by fuzzing: a 0.1 mm lens in the middle of a 10 mm beam cuts it into
// two beams, one of a single ray spread over a whole cell, and they added in
// phase to more than the laser emits.
// Guards against a reading above the emitted power: overlapping sheets of one
// source once summed to a few parts in 10^4 more than the lasers gave.
TEST(Interference, NoReadingExceedsWhatItsSourcesEmit) {
    Bench bench;
    Beam a, b;
    a.power = b.power = 0.5 * bench.laser().power_mW;
    b.path = 2;  // the same wavefront by two paths, in phase: twice the light
    const DetStats s = bench.analyze(join(rays(a), rays(b)));
    EXPECT_DOUBLE_EQ(s.power, bench.laser().power_mW);
    EXPECT_NEAR(sum(s.profile), s.power, 1e-6);
}

TEST(Interference, BeamCutByAnEdgeKeepsItsPower) {
    Scene scene;
    Element laser = makePreset(PresetId::Laser);
    laser.rays = 201;
    laser.size = 10;
    laser.x = 100;
    laser.y = 200;
    scene.add(laser);
    Element lens = makePreset(PresetId::Biconvex);
    lens.size = 0.1;
    lens.x = 150;
    lens.y = 200;
    scene.add(lens);
    Element sensor = makePreset(PresetId::Detector);
    sensor.x = 250;
    sensor.y = 200;
    sensor.pixels = 8;
    const Element& detector = *scene.add(sensor);
    const std::vector<DetHit> hits = trace(scene, TraceSettings{}).hits[detector.id];
    DetStats on = analyzeDetector(scene, detector, hits, true);
    DetStats off = analyzeDetector(scene, detector, hits, false);
    EXPECT_EQ(on.beams, 2);
    EXPECT_NEAR(on.power, off.power, 0.005 * off.power);
}

// A Mach-Zehnder: a 10 mm laser beam split at (150, 200), one arm turned by a
// mirror at (300, 200) tilted `tiltDeg`, the other by a mirror at (150, 350),
// both joined by a second splitter at (300, 350) with a sensor on each output.
struct MachZehnder {
    Scene scene;
    int straight = 0, side = 0;  // the two output sensors

    explicit MachZehnder(double tiltDeg) {
        Element laser = makePreset(PresetId::Laser);
        laser.rays = 401;
        laser.size = 10;
        laser.x = 50;
        laser.y = 200;
        scene.add(laser);
        for (Vec2 at : {Vec2{150, 200}, Vec2{300, 350}}) {
            Element splitter = makePreset(PresetId::BeamSplitter);
            splitter.x = at.x;
            splitter.y = at.y;
            scene.add(splitter);
        }
        Element mirror = makePreset(PresetId::FlatMirror);
        mirror.reflectivity = 1;
        mirror.x = 300;
        mirror.y = 200;
        mirror.angle = 135 + tiltDeg;
        scene.add(mirror);
        mirror.x = 150;
        mirror.y = 350;
        mirror.angle = -45;
        scene.add(mirror);
        Element sensor = makePreset(PresetId::Detector);
        sensor.x = 450;
        sensor.y = 350;
        straight = scene.add(sensor)->id;
        sensor.x = 300;
        sensor.y = 500;
        sensor.angle = -90;
        side = scene.add(sensor)->id;
    }
};

// Both outputs of an interferometer: complementary fringes, and together all
// the light that reached the second splitter.
TEST(Interference, MachZehnderOutputsShareTheLight) {
    MachZehnder mz(0.03);
    const TraceResult traced = trace(mz.scene, TraceSettings{});
    DetStats on[2], off[2];
    int ids[2] = {mz.straight, mz.side};
    for (int k = 0; k < 2; ++k) {
        const std::vector<DetHit>& hits = traced.hits.at(ids[k]);
        on[k] = analyzeDetector(mz.scene, *mz.scene.find(ids[k]), hits, true);
        off[k] = analyzeDetector(mz.scene, *mz.scene.find(ids[k]), hits, false);
        SCOPED_TRACE(k);
        EXPECT_EQ(on[k].beams, 2);
        EXPECT_GT(on[k].visibility, 0.8);
    }
    // The splitter loses nothing: what reached it is what the two sensors get without interference.
    const double reached = off[0].power + off[1].power;
    EXPECT_NEAR(reached, 5, 0.01);  // the whole laser: lossless splitters, perfect mirrors
    EXPECT_NEAR(on[0].power + on[1].power, reached, 0.02 * reached);

    // Complementary: where one output is bright the other is dark. The first
    // and last rays of the fan tell which cell of one sensor faces which of the other.
    auto edges = [&](int id) {
        double first = 0, last = 0;
        for (const DetHit& h : traced.hits.at(id)) {
            if (h.rayIndex == 0) first = h.pos;
            if (h.rayIndex == 400) last = h.pos;
        }
        return std::make_pair(first, last);
    };
    auto [a0, a1] = edges(mz.straight);
    auto [b0, b1] = edges(mz.side);
    const int n = int(on[0].profile.size());
    const double size = mz.scene.find(mz.straight)->size, cellW = size / n;
    float top = *std::max_element(off[0].profile.begin(), off[0].profile.end());
    int bright = 0, checked = 0;
    for (int c = 0; c < n; ++c) {
        double x = (c + 0.5) * cellW - size / 2;
        int m = int(std::floor((b0 + (x - a0) * (b1 - b0) / (a1 - a0) + size / 2) / cellW));
        if (m < 0 || m >= n || !(off[0].profile[c] > 0.5f * top && off[1].profile[m] > 0.5f * top)) continue;
        double r0 = on[0].profile[c] / off[0].profile[c], r1 = on[1].profile[m] / off[1].profile[m];
        ++checked;
        if (std::fabs(r0 + r1 - 2) < 0.3) ++bright;
    }
    ASSERT_GT(checked, 20);
    EXPECT_GT(bright, 0.8 * checked);
}

// The example interferometer, its output port analysed with interference on.
struct Michelson {
    Scene scene = makeExample(ExampleId::Michelson);
    std::vector<DetHit> hits() const { return trace(scene, TraceSettings{}).hits.at(7); }
    DetStats analyze() const { return analyzeDetector(scene, *scene.find(7), hits(), true); }
};

TEST(Interference, ExampleInterferometerFringes) {
    Michelson m;
    DetStats s = m.analyze();
    ASSERT_TRUE(s.coherent);
    EXPECT_EQ(s.beams, 2);
    EXPECT_GT(s.visibility, 0.9);

    // Expected period from the tilt between the two arms.
    std::map<uint64_t, std::pair<double, double>> arms;  // path -> (sum of p * slope, sum of p)
    for (const DetHit& h : m.hits()) {
        arms[h.pathKey].first += h.power * h.oplSlope;
        arms[h.pathKey].second += h.power;
    }
    ASSERT_EQ(arms.size(), 2u);
    std::vector<double> slope;
    for (const auto& [path, sums] : arms) slope.push_back(sums.first / sums.second);
    double expected = kHeNe * 1e-6 / std::fabs(slope[0] - slope[1]);

    // The moving mirror 10 mm further out, with a 1 mm coherence length:
    // the arms add as powers, and that profile divides out the beam shape.
    Michelson apart;
    apart.scene.find(1)->coherenceLen = 1;
    apart.scene.find(6)->y += 10;
    DetStats plain = apart.analyze();
    ASSERT_TRUE(plain.coherent);
    EXPECT_EQ(plain.beams, 2);
    EXPECT_LT(plain.visibility, 1e-6);
    EXPECT_NEAR(plain.power, s.power, 0.02 * s.power);

    float top = *std::max_element(plain.profile.begin(), plain.profile.end());
    std::vector<double> ratio;
    for (size_t c = 0; c < s.profile.size(); ++c)
        if (plain.profile[c] > 0.2f * top) ratio.push_back(s.profile[c] / plain.profile[c]);
    double cellW = m.scene.find(7)->size / s.profile.size();
    double period = crossingPeriod(ratio, 1.0) * cellW;
    ASSERT_GT(period, 0);
    EXPECT_NEAR(period / expected, 1.0, 0.03);
}

TEST(Interference, ExampleInterferometerWithCrossedArms) {
    Michelson m;
    m.scene.find(1)->polAngle = 45;
    Element pol = ofType(ElemType::Polarizer);
    pol.x = 460;  // in the arm to the fixed mirror
    pol.y = 250;
    pol.axisDeg = 0;
    m.scene.add(pol);
    pol.x = 390;  // in the arm to the moving mirror
    pol.y = 320;
    pol.angle = 90;
    pol.axisDeg = 90;
    m.scene.add(pol);
    DetStats s = m.analyze();
    ASSERT_TRUE(s.coherent);
    EXPECT_EQ(s.beams, 2);
    EXPECT_LT(s.visibility, 0.02);
}


// A plane wave of the first laser, tilted by `slope`, unless told otherwise.
Beam tilted(uint64_t path, double slope, int source = 1, double wavelength = kHeNe, double power = 1) {
    Beam b;
    b.path = path;
    b.slope = slope;
    b.source = source;
    b.wavelength = wavelength;
    b.power = power;
    return b;
}

// FNV-1a over a detector's figures: the profiles and spectrum as stored, the
// power and the visibility.
uint64_t fingerprint(const DetStats& s) {
    uint64_t h = 1469598103934665603ull;
    const auto add = [&h](const void* data, size_t bytes) {
        for (size_t i = 0; i < bytes; ++i) h = (h ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    };
    for (const auto* v : {&s.profile, &s.profileR, &s.profileG, &s.profileB, &s.spectrum})
        add(v->data(), v->size() * sizeof(float));
    add(&s.power, sizeof s.power);
    add(&s.visibility, sizeof s.visibility);
    return h;
}

// Rays every 0.2 mm over the middle 40 mm of a wide sensor: a tilted plane wave.
std::vector<DetHit> wideRays(const Beam& b) {
    std::vector<DetHit> hits;
    for (int i = 0; i <= 200; ++i) {
        DetHit h;
        h.pos = -20 + 0.2 * i;
        h.power = b.power / 201;
        h.wavelength = b.wavelength;
        h.source = b.source;
        h.pathKey = b.path;
        h.rayIndex = i;
        h.opl = b.opl + b.slope * h.pos;
        h.oplSlope = b.slope;
        h.jones = b.jones;
        hits.push_back(h);
    }
    return hits;
}

// A detector lit by one group (one source at one wavelength) takes the whole
// budget of field samples, so its figures are the ones it had when each
// group had a budget of its own: these fingerprints were taken then.
TEST(Interference, OneGroupDetectorsKeepTheirFigures) {
    Bench narrow;
    Bench wide;
    wide.detector.size = 400;
    wide.detector.pixels = 64;
    Michelson michelson;
    narrow.scene.add(ofType(ElemType::Source));  // incoherent
    const std::vector<DetHit> mixed =
        join(join(rays(tilted(1, 0.01)), rays(tilted(2, -0.01))), rays(tilted(1, 0, 2, 532, 0.5)));
    const struct {
        const char* name;
        DetStats stats;
        uint64_t expected;
    } cases[] = {
        {"the example interferometer's port", michelson.analyze(), 15801130649315256547ull},
        {"two steep beams, sub-samples at the cap", wide.analyze(join(wideRays(tilted(1, 0.2)), wideRays(tilted(2, -0.2)))),
         192852674688575495ull},
        {"two beams beside incoherent light", narrow.analyze(mixed), 5049927727076606637ull},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fingerprint(c.stats), c.expected) << c.name;
    }
}


// The figures of a detector whose light is all coherent, sampled within `budget`.
DetStats coherentFigures(const Scene& scene, const Element& detector, const std::vector<DetHit>& hits, int budget) {
    DetStats s;
    for (auto* v : {&s.profile, &s.profileR, &s.profileG, &s.profileB}) v->assign(size_t(detector.pixels), 0.0f);
    s.spectrum.assign(600, 0.0f);
    s.specMin = 1e9;
    s.specMax = 0;
    std::vector<const DetHit*> list;
    for (const DetHit& h : hits) {
        list.push_back(&h);
        s.specMin = std::min(s.specMin, h.wavelength - 10);
        s.specMax = std::max(s.specMax, h.wavelength + 10);
    }
    addCoherentHits(list, scene, {detector.size, detector.pixels, detector.size / detector.pixels}, 0, s, budget);
    return s;
}

// Three lasers at three wavelengths each, every group two beams crossing, the
// groups' powers up to sixtyfold apart. Split by power, a budget too small for
// eight samples on every fringe reads what one ten times larger reads: the
// same power, and each cell within a twentieth of the brightest. The faint
// groups, sampled coarsest, weigh least.
TEST(Interference, ManyGroupsShareOneBudget) {
    Bench b;
    for (int id : {2, 3}) {
        Element laser = b.laser();
        laser.id = id;
        b.scene.elements.push_back(laser);
    }
    std::vector<DetHit> hits;
    double power = 1;
    for (int source : {1, 2, 3})
        for (double wl : {532.0, 589.0, 632.8}) {
            hits = join(hits, rays(tilted(1, 0.05, source, wl, power)));
            hits = join(hits, rays(tilted(2, -0.04, source, wl, power)));
            power *= 0.6;
        }
    constexpr int kBudget = 20000;
    const DetStats lean = coherentFigures(b.scene, b.detector, hits, kBudget);
    const DetStats rich = coherentFigures(b.scene, b.detector, hits, 10 * kBudget);
    EXPECT_NEAR(lean.power, rich.power, 0.01 * rich.power);
    EXPECT_NEAR(lean.visibility, rich.visibility, 0.05);
    const float top = *std::max_element(rich.profile.begin(), rich.profile.end());
    double worst = 0;
    for (size_t c = 0; c < rich.profile.size(); ++c) worst = std::max(worst, double(std::fabs(lean.profile[c] - rich.profile[c])));
    EXPECT_LT(worst, 0.05 * top) << "worst cell difference";
}

}  // namespace
}  // namespace lf
