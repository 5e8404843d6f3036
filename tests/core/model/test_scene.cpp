/*
 * Checks how a scene names, numbers, finds and removes elements, and how sanitize forces an
 * element's fields into legal values. Hand-written cases pin single rules with their numbers; a
 * table-driven test then pushes bad input through the entries of kFieldRanges, and a random test
 * looks for broken rules and for changes on a second pass. The last two share slotsOf and
 * valuesOf, which map a Field to the storage it stands for, so a field added to the table also
 * needs a case in slotsOf.
 */
#include "core/model/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "core/model/catalog.h"
#include "core/model/field_ranges.h"
#include "core/model/geometry.h"
#include "core/model/layout_file.h"
#include "support/builders.h"
#include "support/random_element.h"

namespace lf {
namespace {

using namespace testing;

std::vector<std::string> names(const Scene& s) {
    std::vector<std::string> out;
    for (const Element& e : s.elements) out.push_back(e.name);
    return out;
}

TEST(Scene, TypeNames) {
    const std::pair<ElemType, const char*> cases[] = {{ElemType::Source, "Source"},
                                                      {ElemType::Mirror, "Mirror"},
                                                      {ElemType::Lens, "Lens"},
                                                      {ElemType::Grating, "Grating"},
                                                      {ElemType::BeamSplitter, "Beam splitter"},
                                                      {ElemType::Dichroic, "Dichroic"},
                                                      {ElemType::Detector, "Detector"},
                                                      {ElemType::Aperture, "Aperture"},
                                                      {ElemType::BeamBlock, "Beam block"},
                                                      {ElemType::Polarizer, "Polarizer"},
                                                      {ElemType::WavePlate, "Wave plate"},
                                                      {ElemType(-1), "Element"},
                                                      {ElemType(11), "Element"}};
    for (const auto& [type, text] : cases) EXPECT_STREQ(typeName(type), text) << "type " << int(type);
}

TEST(Scene, AddNumbersAndNamesElements) {
    Scene s;
    // A default Element is a mirror without a name, so add makes one up from the type's text and
    // the lowest free number.
    for (int i = 0; i < 3; ++i) s.add(Element{});
    EXPECT_EQ(names(s), (std::vector<std::string>{"Mirror 1", "Mirror 2", "Mirror 3"}));
    EXPECT_EQ(s.elements[2].id, 3);

    // A deleted name is offered again, its id is not.
    s.remove(2);
    // Mirror 1 and Mirror 3 are left, so 2 is the lowest free number, while the id goes on from
    // nextId and is 4.
    const Element* again = s.add(Element{});
    EXPECT_EQ(again->name, "Mirror 2");
    EXPECT_EQ(again->id, 4);
    EXPECT_EQ(s.nextId, 5);

    // A name given by hand takes up its number too: the next unnamed lens skips 1.
    Element handNamed = ofType(ElemType::Lens);
    handNamed.name = "Lens 1";
    s.add(handNamed);
    EXPECT_EQ(s.add(ofType(ElemType::Lens))->name, "Lens 2");

    // Names that only look alike do not block a candidate; given names are never changed.
    Scene t;
    // Only an exact match with "Beam block 1" would take number 1: a leading zero, a trailing
    // letter and a lower-case b don't count. The duplicated "Beam block 2" stays as given, so the
    // two unnamed blocks below get 1 and then 3.
    for (const char* name : {"Beam block 01", "Beam block 1x", "beam block 1", "Beam block 2", "Beam block 2"}) {
        Element e = ofType(ElemType::BeamBlock);
        e.name = name;
        t.add(e);
    }
    EXPECT_EQ(t.add(ofType(ElemType::BeamBlock))->name, "Beam block 1");
    EXPECT_EQ(t.add(ofType(ElemType::BeamBlock))->name, "Beam block 3");
    EXPECT_EQ(t.elements[4].name, "Beam block 2");
    EXPECT_EQ(t.add(ofType(ElemType(42)))->name, "Element 1");
}

TEST(Scene, AddOverwritesIdAndSanitizes) {
    Scene s;
    Element e;
    e.id = 77;
    e.angle = 540;
    const Element* added = s.add(e);
    EXPECT_EQ(added->id, 1);
    EXPECT_EQ(added->angle, 180);
}

// Regression: nextId overflowed (or repeated the last id) once the int32 range was used up.
TEST(Scene, IdsStayUniqueAtTheInt32Limit) {
    Scene s;
    // Leaves one id to hand out before the counter sits at the largest int32 value. That value is
    // not given to an element: from there on add takes the lowest id not in use, hence 1 and then
    // 2.
    s.nextId = std::numeric_limits<int32_t>::max() - 1;
    EXPECT_EQ(s.add(Element{})->id, std::numeric_limits<int32_t>::max() - 1);
    EXPECT_EQ(s.add(Element{})->id, 1);
    EXPECT_EQ(s.add(Element{})->id, 2);
    s.remove(1);
    // Id 1 is free again and 2 is still in use, so the search from the bottom gives 1, and nextId
    // stays put.
    EXPECT_EQ(s.add(Element{})->id, 1);
    EXPECT_EQ(s.nextId, std::numeric_limits<int32_t>::max());
}

TEST(Scene, FindAndRemove) {
    Scene s;
    s.add(Element{});
    s.add(Element{});
    Element twin;
    twin.id = 2;
    s.elements.push_back(twin);  // a duplicate id, as only a direct edit can make
    // With two elements of id 2, find gives the first in list order.
    EXPECT_EQ(s.find(2), &s.elements[1]);
    EXPECT_EQ(s.find(9), nullptr);
    const Scene& cs = s;
    EXPECT_EQ(cs.find(1), &cs.elements[0]);
    // Removing an unknown id changes nothing; removing id 2 below takes out both holders, so three
    // elements become one.
    s.remove(9);
    EXPECT_EQ(s.elements.size(), 3u);
    s.remove(2);
    ASSERT_EQ(s.elements.size(), 1u);
    EXPECT_EQ(s.elements[0].id, 1);
}

TEST(Scene, SanitizeWorkedCases) {
    struct Case {
        const char* what;
        // set spoils a default Element, sanitize runs on it, and check reads the result. The
        // default is a mirror, so cases for other kinds set the type first.
        std::function<void(Element&)> set;
        std::function<void(const Element&)> check;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Angles wrap into the range above -180 and up to 180, so -180 itself turns into 180, 190 -
    // 360 = -170 and -900 + 3 * 360 = 180.
    const Case cases[] = {
        {"angle 540", [](Element& e) { e.angle = 540; }, [](const Element& e) { EXPECT_EQ(e.angle, 180); }},
        {"angle -180", [](Element& e) { e.angle = -180; }, [](const Element& e) { EXPECT_EQ(e.angle, 180); }},
        {"angle 190", [](Element& e) { e.angle = 190; }, [](const Element& e) { EXPECT_EQ(e.angle, -170); }},
        {"angle -900", [](Element& e) { e.angle = -900; }, [](const Element& e) { EXPECT_EQ(e.angle, 180); }},
        {"non-finite position and angle",
         [=](Element& e) {
             e.x = nan;
             e.y = -inf;
             e.angle = inf;
             e.piston_um = nan;
         },
         [](const Element& e) {
             EXPECT_EQ(e.x, 0);
             EXPECT_EQ(e.y, 0);
             EXPECT_EQ(e.angle, 0);
             EXPECT_EQ(e.piston_um, 0);
         }},
        {"size and piston limits",
         [](Element& e) {
             e.size = 1e9;
             e.piston_um = -2e4;
         },
         [](const Element& e) {
             EXPECT_EQ(e.size, 500);
             EXPECT_EQ(e.piston_um, -10000);
         }},
        {"lens of size 50 keeps r1 at 25.5 or more",
         [](Element& e) {
             e.type = ElemType::Lens;
             // A lens face must reach the rim: the radius has to exceed half the size, here 25,
             // and sanitize asks for 1.02 times that, 25.5.
             e.size = 50;
             e.r1 = 10;
             e.r2 = 1e9;
         },
         [](const Element& e) {
             EXPECT_DOUBLE_EQ(e.r1, 25.5);
             EXPECT_EQ(e.r2, 1e7);
         }},
        {"lens glass row overrides nd and vd",
         [](Element& e) {
             e.type = ElemType::Lens;
             e.material = 2;
             e.nd = 3;
         },
         [](const Element& e) {
             EXPECT_EQ(e.nd, 1.78472);
             EXPECT_EQ(e.vd, 25.68);
         }},
        {"custom glass keeps its own nd, clamped",
         [](Element& e) {
             e.type = ElemType::Lens;
             // Index 99 is clamped to 8, the custom glass at the end of the catalog, which is why
             // nd and vd then count as the element's own values.
             e.material = 99;
             e.nd = 9;
             e.vd = 1;
         },
         [](const Element& e) {
             EXPECT_EQ(e.material, 8);
             EXPECT_EQ(e.nd, 4);
             EXPECT_EQ(e.vd, 5);
         }},
        {"thin biconvex lens thickened to a 0.5 mm edge",
         [](Element& e) {
             e.type = ElemType::Lens;
             // Both faces bulge outwards, so the lens is thinner at the rim than the 1 mm at its
             // centre. The centre is thickened until the rim reaches 0.5 mm.
             e.r1 = e.r2 = 30;
             e.thickness = 1;
         },
         [](const Element& e) {
             EXPECT_NEAR(lensInfo(e, kDLineNm).edgeThickness, 0.5, 1e-12);
             EXPECT_GT(e.thickness, 1);
         }},
        {"hyperbolic mirror with conic 0",
         [](Element& e) {
             e.mShape = MirrorShape::Hyperbolic;
             e.conic = 0;
         },
         [](const Element& e) { EXPECT_EQ(e.conic, -1.001); }},
        {"custom conic k = 3, size 50",
         [](Element& e) {
             e.mShape = MirrorShape::CustomConic;
             // The conic's sag takes the root of 1 - (1 + k) h^2 / R^2, which is real at the rim
             // only for R of at least h sqrt(1 + k). With h = 25 and k = 3 that is 50, and the
             // 1.02 margin makes it 51.
             e.conic = 3;
             e.size = 50;
             e.roc = 10;
         },
         [](const Element& e) { EXPECT_DOUBLE_EQ(e.roc, 51); }},
        {"parabolic mirror only needs roc 1",
         [](Element& e) {
             e.mShape = MirrorShape::Parabolic;
             // For a parabola k = -1, the root term drops out and a small radius still has a
             // surface, so only the plain lower limit of 1 applies.
             e.roc = 0.2;
         },
         [](const Element& e) { EXPECT_EQ(e.roc, 1); }},
        {"spherical mirror roc at least 1.02 h",
         [](Element& e) {
             e.mShape = MirrorShape::Spherical;
             e.size = 100;
             e.roc = 5;
         },
         [](const Element& e) { EXPECT_DOUBLE_EQ(e.roc, 51); }},
        {"grating efficiencies 0.5 0.5 0 0",
         [](Element& e) {
             e.type = ElemType::Grating;
             // Orders 1 to 3 count twice, once for each sign, so the total is 0.5 + 2 * 0.5 = 1.5.
             // Dividing by it gives 1/3 for the first two entries.
             e.eff = {0.5, 0.5, 0, 0};
         },
         [](const Element& e) {
             EXPECT_DOUBLE_EQ(e.eff[0], 1.0 / 3);
             EXPECT_DOUBLE_EQ(e.eff[1], 1.0 / 3);
             EXPECT_EQ(e.eff[2], 0);
         }},
        {"grating order and density limits",
         [](Element& e) {
             e.type = ElemType::Grating;
             e.maxOrder = 9;
             e.linesPerMm = 0;
         },
         [](const Element& e) {
             EXPECT_EQ(e.maxOrder, 3);
             EXPECT_EQ(e.linesPerMm, 1);
         }},
        {"dichroic bands swapped and clamped",
         [](Element& e) {
             e.type = ElemType::Dichroic;
             // The first band has its ends the wrong way round and they are swapped. Both ends of
             // the second lie below 200, so it shrinks to the empty band 200 to 200.
             e.bands = {Band{900, 300}, Band{100, 150}};
         },
         [](const Element& e) {
             EXPECT_EQ(e.bands[0].lo, 300);
             EXPECT_EQ(e.bands[0].hi, 900);
             EXPECT_EQ(e.bands[1].lo, 200);
             EXPECT_EQ(e.bands[1].hi, 200);
         }},
        {"splitter loss limited by the reflected share",
         [](Element& e) {
             e.type = ElemType::BeamSplitter;
             e.splitR = 0.8;
             // What is reflected and what is lost can't exceed the whole: 1 - 0.8 leaves 0.2. The
             // subtraction isn't exact in doubles, hence the tolerance.
             e.splitLoss = 0.5;
         },
         [](const Element& e) { EXPECT_NEAR(e.splitLoss, 0.2, 1e-15); }},
        {"source band start above its end",
         [](Element& e) {
             e.type = ElemType::Source;
             e.bbMin = 1990;
             e.bbMax = 1000;
         },
         [](const Element& e) { EXPECT_EQ(e.bbMax, 1991); }},
        {"source counts and kinds",
         [](Element& e) {
             e.type = ElemType::Source;
             e.bbSamples = 100;
             e.rays = 0;
             e.specKind = SpectrumKind(7);
             e.polKind = PolKind(-1);
             e.srcKind = SourceKind(9);
             e.lines = {100, 3000};
         },
         [](const Element& e) {
             EXPECT_EQ(e.bbSamples, 41);
             EXPECT_EQ(e.rays, 1);
             EXPECT_EQ(e.specKind, SpectrumKind::Single);
             EXPECT_EQ(e.polKind, PolKind::Unpolarized);
             EXPECT_EQ(e.srcKind, SourceKind::Collimated);  // what the tracer made of it
             EXPECT_EQ(e.lines, (std::vector<double>{200, 2000}));
         }},
        {"aperture opening within its size",
         [](Element& e) {
             e.type = ElemType::Aperture;
             e.size = 10;
             e.opening = 12;
         },
         [](const Element& e) { EXPECT_EQ(e.opening, 10); }},
        {"axis clamped for polarizers only",
         [](Element& e) {
             e.type = ElemType::Detector;
             // A detector has no use for an axis, so 1000 is left alone, while pixels, a field of
             // its own, is raised to 8.
             e.axisDeg = 1000;
             e.pixels = 2;
         },
         [](const Element& e) {
             EXPECT_EQ(e.axisDeg, 1000);
             EXPECT_EQ(e.pixels, 8);
         }},
        {"wave plate limits",
         [](Element& e) {
             e.type = ElemType::WavePlate;
             e.retardWaves = -1;
             e.designWl = 5000;
             // The axis is clamped and not wrapped like the element's angle: -400 ends at -360,
             // where wrapping would give -40.
             e.axisDeg = -400;
         },
         [](const Element& e) {
             EXPECT_EQ(e.retardWaves, 0);
             EXPECT_EQ(e.designWl, 2000);
             EXPECT_EQ(e.axisDeg, -360);
         }},
        {"unknown type: only the common fields",
         [](Element& e) {
             e.type = ElemType(42);
             e.size = 0;
             // No range applies to reflectivity for a type that isn't known, so it keeps 7; size
             // is still checked and rises to 0.1.
             e.reflectivity = 7;
         },
         [](const Element& e) {
             EXPECT_EQ(e.size, 0.1);
             EXPECT_EQ(e.reflectivity, 7);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Element e;
        c.set(e);
        sanitize(e);
        c.check(e);
    }
}

// Guards files that set an unknown kind: sanitize picks a known one, and the
// element reads (and so traces) as it did before.
TEST(Scene, SanitizeGivesUnknownKindsTheMeaningTheyHad) {
    const struct {
        ElemType type;
        std::function<void(Element&, int32_t)> set;
        std::function<int32_t(const Element&)> get;
        int32_t last;
    } cases[] = {
        {ElemType::Source, [](Element& e, int32_t v) { e.srcKind = SourceKind(v); },
         [](const Element& e) { return int32_t(e.srcKind); }, int32_t(SourceKind::Collimated)},
        {ElemType::Mirror, [](Element& e, int32_t v) { e.mShape = MirrorShape(v); },
         [](const Element& e) { return int32_t(e.mShape); }, int32_t(MirrorShape::CustomConic)},
        {ElemType::Lens, [](Element& e, int32_t v) { e.lShape = LensShape(v); },
         [](const Element& e) { return int32_t(e.lShape); }, int32_t(LensShape::Meniscus)},
    };
    for (const auto& c : cases) {
        for (int32_t unknown : {-1, c.last + 1, 1 << 30}) {
            SCOPED_TRACE(std::string(typeName(c.type)) + " kind " + std::to_string(unknown));
            Element e;
            e.type = c.type;
            c.set(e, unknown);
            const std::string before = describe(e);
            // Both readings are taken before sanitize changes the kind. They are compared
            // afterwards, so the chosen kind has to behave like the fallback that describe and
            // lensInfo use for an unknown one.
            const double eflBefore = lensInfo(e, kDLineNm).efl;
            sanitize(e);
            EXPECT_GE(c.get(e), 0);
            EXPECT_LE(c.get(e), c.last);
            EXPECT_EQ(describe(e), before);
            EXPECT_DOUBLE_EQ(lensInfo(e, kDLineNm).efl, eflBefore);
        }
    }
}

// Where a ranged field lives in an element: one value, or one per entry of a
// list (each band end).
struct FieldSlots {
    // Pointers into the element passed to slotsOf. They hold only while that element lives and its
    // lists aren't resized, so fill the lists first.
    std::vector<double*> reals;
    int32_t* whole = nullptr;
};

FieldSlots slotsOf(Element& e, Field field) {
    auto one = [](double& v) { return FieldSlots{{&v}, nullptr}; };
    auto integer = [](int32_t& v) { return FieldSlots{{}, &v}; };
    FieldSlots slots;
    // There is no default case, so a compiler can warn about a Field that is not listed. At run
    // time such a field gives empty slots and its values would go unchecked.
    switch (field) {
        case Field::Size: return one(e.size);
        case Field::PistonUm: return one(e.piston_um);
        case Field::Wavelength: return one(e.wavelength);
        case Field::Lines:
            for (double& l : e.lines) slots.reals.push_back(&l);
            return slots;
        case Field::BbMin: return one(e.bbMin);
        case Field::BbMax: return one(e.bbMax);
        case Field::BbSamples: return integer(e.bbSamples);
        case Field::ColorTemp: return one(e.colorTemp);
        case Field::PowerMw: return one(e.power_mW);
        case Field::Rays: return integer(e.rays);
        case Field::SpreadDeg: return one(e.spreadDeg);
        case Field::DivergenceMrad: return one(e.divergence_mrad);
        case Field::PolAngle: return one(e.polAngle);
        case Field::CoherenceLen: return one(e.coherenceLen);
        case Field::Roc: return one(e.roc);
        case Field::Conic: return one(e.conic);
        case Field::Reflectivity: return one(e.reflectivity);
        case Field::R1: return one(e.r1);
        case Field::R2: return one(e.r2);
        case Field::Thickness: return one(e.thickness);
        case Field::Nd: return one(e.nd);
        case Field::Vd: return one(e.vd);
        case Field::SurfT: return one(e.surfT);
        case Field::FrontCoatR: return one(e.frontCoatR);
        case Field::BackCoatR: return one(e.backCoatR);
        case Field::LinesPerMm: return one(e.linesPerMm);
        case Field::MaxOrder: return integer(e.maxOrder);
        case Field::Eff:
            for (double& f : e.eff) slots.reals.push_back(&f);
            return slots;
        case Field::SplitR: return one(e.splitR);
        case Field::SplitLoss: return one(e.splitLoss);
        case Field::Bands:
            for (Band& b : e.bands) slots.reals.insert(slots.reals.end(), {&b.lo, &b.hi});
            return slots;
        case Field::BandR: return one(e.bandR);
        case Field::PassT: return one(e.passT);
        case Field::Pixels: return integer(e.pixels);
        case Field::Responsivity: return one(e.responsivity);
        case Field::Opening: return one(e.opening);
        case Field::AxisDeg: return one(e.axisDeg);
        case Field::PolT: return one(e.polT);
        case Field::Extinction: return one(e.extinction);
        case Field::RetardWaves: return one(e.retardWaves);
        case Field::DesignWl: return one(e.designWl);
        case Field::WaistPos: return one(e.waistPos);
        case Field::MountWidth: return one(e.mountWidth);
        case Field::MountDepth: return one(e.mountDepth);
        case Field::MountOffset: return one(e.mountOffset);
    }
    return slots;
}

// Takes a copy because slotsOf needs an element it may write to. The values are read out before
// the copy and the pointers into it go away.
std::vector<double> valuesOf(Element e, Field field) {
    const FieldSlots slots = slotsOf(e, field);
    std::vector<double> out;
    for (const double* v : slots.reals) out.push_back(*v);
    if (slots.whole) out.push_back(*slots.whole);
    return out;
}

std::vector<ElemType> kindsOf(const FieldRange& r) {
    std::vector<ElemType> out;
    for (int t = int(ElemType::Source); t <= int(ElemType::WavePlate); ++t)
        if (r.kinds & kindBit(ElemType(t))) out.push_back(ElemType(t));
    return out;
}

TEST(Scene, SanitizeBringsEveryRangedFieldIntoItsRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const FieldRange& r : kFieldRanges) {
        // A whole number, so an integer field can hold it exactly: limits of 200 and 2000 give
        // 1100. It has to come back unchanged.
        const double mid = std::round((r.min + r.max) / 2);
        // Each input and what it becomes; where other fields tighten a limit,
        // only the range is promised.
        const bool exact = r.repair != Repair::ClampTightened;
        const bool zeroed = r.repair == Repair::ZeroOrClamp;
        const bool standard = r.repair == Repair::StandardOrClamp;
        for (ElemType kind : kindsOf(r)) {
            // The value a new element of this kind has. front() needs a list with an entry, so it
            // is read only for ranges that use it.
            const double fresh = standard ? valuesOf(ofType(kind), r.field).front() : 0;
            // Says where NaN and infinity end up: 0, the kind's standard value, or the limit
            // given. NaN has no side of its own and goes with the lower limit.
            const auto notFinite = [&](double clamped) { return zeroed ? 0 : standard ? fresh : clamped; };
            const struct {
                double in, out;
            } cases[] = {
                {r.min - 1, r.min},          {r.max + 1, r.max},          {-1e300, r.min},
                {1e300, r.max},              {nan, notFinite(r.min)},     {-inf, notFinite(r.min)},
                {inf, notFinite(r.max)},     {mid, mid},
            };
            for (const auto& c : cases) {
                Element e = ofType(kind);
                // A custom glass keeps its own nd and vd; list fields get one entry to hold the value.
                e.material = int32_t(glassCatalog().size()) - 1;
                e.lines = {550};
                e.bands = {Band{}};
                FieldSlots slots = slotsOf(e, r.field);
                // NaN and infinity have no integer form, so these inputs don't apply to
                // whole-number fields.
                if (slots.whole && !std::isfinite(c.in)) continue;
                for (double* v : slots.reals) *v = c.in;
                // Converting 1e300 to int32 would be undefined. The cut to 2e9 fits below
                // 2147483647 and is still far above a limit such as the 41 samples.
                if (slots.whole) *slots.whole = int32_t(std::clamp(c.in, -2e9, 2e9));
                sanitize(e);
                for (double v : valuesOf(e, r.field)) {
                    SCOPED_TRACE(std::string(typeName(kind)) + " " + r.key + " = " + ::testing::PrintToString(c.in));
                    EXPECT_GE(v, r.min);
                    EXPECT_LE(v, r.max);
                    if (exact) {
                        EXPECT_EQ(v, c.out);
                    }
                }
            }
        }
    }
}

// What a sanitized element promises, from the range table and the documented
// limits between fields; empty when all is well.
std::string rangeProblems(const Element& e) {
    std::string out;
    auto in = [&](const char* key, double v, double lo, double hi) {
        // Written as a negated test so that NaN, which fails both comparisons, is reported too.
        if (!(v >= lo && v <= hi)) out += std::string(key) + "=" + std::to_string(v) + " ";
    };
    if (!std::isfinite(e.x) || !std::isfinite(e.y)) out += "position ";
    if (!(e.angle > -180 && e.angle <= 180)) out += "angle ";
    // Only ranges that name this kind are checked; sanitize leaves the fields of other kinds
    // alone, as with the detector's axis above.
    for (const FieldRange& r : kFieldRanges)
        if (r.kinds & kindBit(e.type))
            for (double v : valuesOf(e, r.field)) in(r.key, v, r.min, r.max);
    // Enumerated fields hold one of their values whatever the kind: a file can set any of them.
    in("srcKind", int(e.srcKind), 0, 3);
    in("specKind", int(e.specKind), 0, 6);
    in("polKind", int(e.polKind), 0, 3);
    in("mShape", int(e.mShape), 0, 4);
    in("lShape", int(e.lShape), 0, 4);
    in("lModel", int(e.lModel), 0, 1);
    in("anchor", int(e.anchor), 0, 2);
    switch (e.type) {
        case ElemType::Lens:
            if (!std::isfinite(e.nodal1) || !std::isfinite(e.nodal2)) out += "nodal ";
            in("material", e.material, 0, double(glassCatalog().size() - 1));
            // At a thickness of 200 the edge may stay below 0.5, so such a lens is let off. The
            // 1e-5 leaves room for small numeric error.
            if (e.thickness < 200) in("edge", lensInfo(e, kDLineNm).edgeThickness, 0.5 - 1e-5, 1e9);
            break;
        // No share of the light is created.
        case ElemType::Grating: in("eff sum", e.eff[0] + 2 * (e.eff[1] + e.eff[2] + e.eff[3]), 0, 1 + 1e-9); break;
        case ElemType::BeamSplitter: in("splitR + splitLoss", e.splitR + e.splitLoss, 0, 1 + 1e-9); break;
        case ElemType::Dichroic:
            for (const Band& b : e.bands) in("band", b.hi - b.lo, 0, 2000);
            break;
        case ElemType::Aperture: in("opening", e.opening, 0, e.size); break;
        case ElemType::Source:
        case ElemType::Mirror:
        case ElemType::Detector:
        case ElemType::BeamBlock:
        case ElemType::Polarizer:
        case ElemType::WavePlate: break;
    }
    return out;
}

// The element's fields as a file keeps them: ten significant digits.
std::string fileText(const Element& e) {
    Scene s;
    // Pushed in directly, because add would sanitize the element again and hide the very change
    // being looked for.
    s.elements.push_back(e);
    return serialize(s);
}

TEST(Scene, SanitizeLeavesEveryFieldInRangeAndIsIdempotent) {
    // A fixed seed repeats the same run, so the case number in a failure message leads back to its
    // element.
    std::mt19937 rng(2024);
    int outOfRange = 0, unstable = 0;
    std::string firstOut, firstUnstable;
    for (int n = 0; n < 20000; ++n) {
        Element e = testing::randomElement(rng);
        sanitize(e);
        const std::string problems = rangeProblems(e);
        // The counter goes up for each bad element, but the text is kept only for the first, so
        // 20000 cases give one readable message.
        if (!problems.empty() && outOfRange++ == 0) firstOut = "case " + std::to_string(n) + ": " + problems;
        Element again = e;
        sanitize(again);
        // Comparing the saved text ignores differences beyond ten significant digits, so rounding
        // in a second pass, such as dividing efficiencies by a sum near 1, is not counted.
        if (fileText(again) != fileText(e) && unstable++ == 0) firstUnstable = "case " + std::to_string(n);
    }
    EXPECT_EQ(outOfRange, 0) << firstOut;
    EXPECT_EQ(unstable, 0) << firstUnstable;
}

}  // namespace
}  // namespace lf
