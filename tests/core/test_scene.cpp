/*
 * Tests how a scene numbers, names, finds and removes its elements, and how sanitize brings an
 * element's fields into range. Adding runs sanitize as well, so the two halves meet there. The
 * sanitize rules are checked twice: by worked cases with known results, and by random elements
 * held against an independent list of limits. That list restates the rules, so a limit changed in
 * the code has to be changed here too. The random test also demands that a second pass changes
 * nothing a file would show.
 */
#include "core/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "core/catalog.h"
#include "core/geometry.h"
#include "core/layout_file.h"
#include "random_element.h"

namespace lf {
namespace {

std::vector<std::string> names(const Scene& s) {
    std::vector<std::string> out;
    for (const Element& e : s.elements) out.push_back(e.name);
    return out;
}

// Leaves the name at its default, so that add makes one from the type.
Element ofType(ElemType type) {
    Element e;
    e.type = type;
    return e;
}

TEST(Scene, TypeNames) {
    // The two casts lie outside the eleven named kinds and must still give a usable text, not a
    // null pointer.
    const std::pair<ElemType, const char*> cases[] = {
        {ElemType::Source, "Source"},       {ElemType::Mirror, "Mirror"},       {ElemType::Lens, "Lens"},           {ElemType::Grating, "Grating"},
        {ElemType::BeamSplitter, "Beam splitter"}, {ElemType::Dichroic, "Dichroic"}, {ElemType::Detector, "Detector"}, {ElemType::Aperture, "Aperture"},
        {ElemType::BeamBlock, "Beam block"}, {ElemType::Polarizer, "Polarizer"}, {ElemType::WavePlate, "Wave plate"}, {ElemType(-1), "Element"},
        {ElemType(11), "Element"}};
    for (const auto& [type, text] : cases) EXPECT_STREQ(typeName(type), text) << "type " << int(type);
}

TEST(Scene, AddNumbersAndNamesElements) {
    Scene s;
    // A default element is a mirror, hence the names expected below.
    for (int i = 0; i < 3; ++i) s.add(Element{});
    EXPECT_EQ(names(s), (std::vector<std::string>{"Mirror 1", "Mirror 2", "Mirror 3"}));
    EXPECT_EQ(s.elements[2].id, 3);

    // A deleted name is offered again, its id is not.
    s.remove(2);
    // Mirrors 1 and 3 remain, so 2 is the lowest free number for a name. The id comes from nextId
    // instead, which removal does not turn back.
    const Element* again = s.add(Element{});
    EXPECT_EQ(again->name, "Mirror 2");
    EXPECT_EQ(again->id, 4);
    EXPECT_EQ(s.nextId, 5);

    Element handNamed = ofType(ElemType::Lens);
    // A name given by hand counts as taken, so the automatic one moves on to 2.
    handNamed.name = "Lens 1";
    s.add(handNamed);
    EXPECT_EQ(s.add(ofType(ElemType::Lens))->name, "Lens 2");

    // Names that only look alike do not block a candidate; given names are never changed.
    Scene t;
    // The first three differ from "Beam block 1" by a zero, a letter or case, so number 1 is still
    // free. Number 2 is taken, twice over, which is allowed for given names; the second automatic
    // name therefore skips to 3.
    for (const char* name : {"Beam block 01", "Beam block 1x", "beam block 1", "Beam block 2", "Beam block 2"}) {
        Element e = ofType(ElemType::BeamBlock);
        e.name = name;
        t.add(e);
    }
    EXPECT_EQ(t.add(ofType(ElemType::BeamBlock))->name, "Beam block 1");
    EXPECT_EQ(t.add(ofType(ElemType::BeamBlock))->name, "Beam block 3");
    EXPECT_EQ(t.elements[4].name, "Beam block 2");
    // A type of unknown value is named after the fallback text of typeName.
    EXPECT_EQ(t.add(ofType(ElemType(42)))->name, "Element 1");
}

// The id 77 brought along is replaced by the scene's own first id, and 540 - 360 = 180 shows that
// the angle was sanitized on the way in.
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
    // One below the limit: the first add takes this value and moves nextId to the maximum, where
    // it stays. From then on ids are the lowest free ones, so 1 and 2 follow, and 1 comes back
    // once it has been removed.
    s.nextId = std::numeric_limits<int32_t>::max() - 1;
    EXPECT_EQ(s.add(Element{})->id, std::numeric_limits<int32_t>::max() - 1);
    EXPECT_EQ(s.add(Element{})->id, 1);
    EXPECT_EQ(s.add(Element{})->id, 2);
    s.remove(1);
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
    // With two elements of the same id, the first in list order is found.
    EXPECT_EQ(s.find(2), &s.elements[1]);
    EXPECT_EQ(s.find(9), nullptr);
    // Goes through the const overload, which has to give the same element.
    const Scene& cs = s;
    EXPECT_EQ(cs.find(1), &cs.elements[0]);
    // Removing an id that is not there leaves the list as it was.
    s.remove(9);
    EXPECT_EQ(s.elements.size(), 3u);
    // Removes both elements with id 2, not just the one that find returns, so three elements
    // become one.
    s.remove(2);
    ASSERT_EQ(s.elements.size(), 1u);
    EXPECT_EQ(s.elements[0].id, 1);
}

TEST(Scene, SanitizeWorkedCases) {
    // A worked case: set spoils a default element, sanitize runs, and check looks at the outcome.
    // Fields that set leaves alone keep their defaults, so a case that names no type is about a
    // mirror.
    struct Case {
        const char* what;
        std::function<void(Element&)> set;
        std::function<void(const Element&)> check;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Angles wrap into a range open at -180 and closed at 180: -180 becomes 180, 190 - 360 gives
    // -170, and -900 + 3 * 360 gives 180.
    const Case cases[] = {
        {"angle 540", [](Element& e) { e.angle = 540; }, [](const Element& e) { EXPECT_EQ(e.angle, 180); }},
        {"angle -180", [](Element& e) { e.angle = -180; }, [](const Element& e) { EXPECT_EQ(e.angle, 180); }},
        {"angle 190", [](Element& e) { e.angle = 190; }, [](const Element& e) { EXPECT_EQ(e.angle, -170); }},
        {"angle -900", [](Element& e) { e.angle = -900; }, [](const Element& e) { EXPECT_EQ(e.angle, 180); }},
        {"non-finite position and angle",
         [=](Element& e) {
             // Values that are not finite become 0, even the infinities, which clamping would have
             // pushed to a limit.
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
             // Half the size is h = 25, and a radius must be at least 1.02 h = 25.5 so that the
             // surface reaches the rim. The other radius meets the upper limit of 1e7.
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
             // An ordinary catalog row dictates the glass, so the 3 set below is lost.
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
             // Clamped to 8, the last row, which stands for custom glass. There nd and vd are the
             // user's own and are only held to their limits.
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
             // Two convex faces make the rim thinner than the centre, so 1 mm in the middle leaves
             // less than 0.5 mm at the edge. The centre thickness is raised until the edge has it.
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
             // A hyperbola needs a conic below -1, so 0 is moved to the nearest value allowed,
             // -1.001.
             e.conic = 0;
         },
         [](const Element& e) { EXPECT_EQ(e.conic, -1.001); }},
        {"custom conic k = 3, size 50",
         [](Element& e) {
             e.mShape = MirrorShape::CustomConic;
             // A conic surface exists out to h only while (1 + k) h² stays below roc². With k = 3
             // and h = 25 that gives sqrt(4) * 1.02 * 25 = 51.
             e.conic = 3;
             e.size = 50;
             e.roc = 10;
         },
         [](const Element& e) { EXPECT_DOUBLE_EQ(e.roc, 51); }},
        {"parabolic mirror only needs roc 1",
         [](Element& e) {
             // With a conic of -1 the term 1 + k vanishes, so the size sets no lower limit and
             // only the general minimum of 1 is left.
             e.mShape = MirrorShape::Parabolic;
             e.roc = 0.2;
         },
         [](const Element& e) { EXPECT_EQ(e.roc, 1); }},
        {"spherical mirror roc at least 1.02 h",
         [](Element& e) {
             e.mShape = MirrorShape::Spherical;
             // Here h = 50, and 1.02 * 50 = 51.
             e.size = 100;
             e.roc = 5;
         },
         [](const Element& e) { EXPECT_DOUBLE_EQ(e.roc, 51); }},
        {"grating efficiencies 0.5 0.5 0 0",
         [](Element& e) {
             e.type = ElemType::Grating;
             // The first entry counts once and the others twice, for the orders on both sides: 0.5
             // + 2 * 0.5 = 1.5. That exceeds 1, so the entries are divided by 1.5, which keeps
             // their ratio.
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
             // The first band only has its ends swapped. Both ends of the second lie below 200 and
             // are raised to it, leaving a band of no width.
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
             // At most 1 - 0.8 = 0.2 is left to lose. The difference is not exact in binary, hence
             // the tolerance in the check.
             e.splitR = 0.8;
             e.splitLoss = 0.5;
         },
         [](const Element& e) { EXPECT_NEAR(e.splitLoss, 0.2, 1e-15); }},
        {"source band start above its end",
         [](Element& e) {
             e.type = ElemType::Source;
             // The start is within its own limits and stays; the end is moved to 1 above it.
             e.bbMin = 1990;
             e.bbMax = 1000;
         },
         [](const Element& e) { EXPECT_EQ(e.bbMax, 1991); }},
        {"source counts and kinds",
         [](Element& e) {
             e.type = ElemType::Source;
             // Counts go to the nearest limit, while unknown kinds get a known one. Both listed
             // lines are clamped too, not dropped.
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
             // A detector has no use for an axis, so this value passes through untouched although
             // it is far outside the polarizer's range.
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
             e.axisDeg = -400;
         },
         [](const Element& e) {
             EXPECT_EQ(e.retardWaves, 0);
             EXPECT_EQ(e.designWl, 2000);
             EXPECT_EQ(e.axisDeg, -360);
         }},
        {"unknown type: only the common fields",
         [](Element& e) {
             // No branch knows this kind, so size is still raised to 0.1, but a mirror's field
             // such as reflectivity is left at 7.
             e.type = ElemType(42);
             e.size = 0;
             e.reflectivity = 7;
         },
         [](const Element& e) {
             EXPECT_EQ(e.size, 0.1);
             EXPECT_EQ(e.reflectivity, 7);
         }},
    };
    for (const Case& c : cases) {
        // The checks sit in lambdas that do not know their case, so a failure needs this to name
        // it.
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
        // How to write and read the kind field of one element type as a number; last is the
        // highest known value.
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
        // Just below the range, just above it and far beyond.
        for (int32_t unknown : {-1, c.last + 1, 1 << 30}) {
            SCOPED_TRACE(std::string(typeName(c.type)) + " kind " + std::to_string(unknown));
            Element e;
            e.type = c.type;
            c.set(e, unknown);
            // Both readings must be taken before sanitize replaces the unknown kind; afterwards
            // there would be nothing to compare with.
            const std::string before = describe(e);
            const double eflBefore = lensInfo(e, kDLineNm).efl;
            sanitize(e);
            EXPECT_GE(c.get(e), 0);
            EXPECT_LE(c.get(e), c.last);
            EXPECT_EQ(describe(e), before);
            EXPECT_DOUBLE_EQ(lensInfo(e, kDLineNm).efl, eflBefore);
        }
    }
}

// Every field a kind uses within its range; empty when all is well.
std::string rangeProblems(const Element& e) {
    std::string out;
    // Written as a negated test so that NaN, for which both comparisons are false, is reported as
    // well.
    auto in = [&](const char* key, double v, double lo, double hi) {
        if (!(v >= lo && v <= hi)) out += std::string(key) + "=" + std::to_string(v) + " ";
    };
    const double h = e.size / 2;
    // Lower limits that are computed, such as 1.02 h, may be missed by a rounding error, so they
    // are eased by one part in 1e9.
    const double slack = 1 - 1e-9;
    if (!std::isfinite(e.x) || !std::isfinite(e.y)) out += "position ";
    if (!(e.angle > -180 && e.angle <= 180)) out += "angle ";
    in("size", e.size, 0.1, 500);
    in("piston_um", e.piston_um, -10000, 10000);
    // Enumerated fields hold one of their values whatever the kind: a file can set any of them.
    in("srcKind", int(e.srcKind), 0, 3);
    in("specKind", int(e.specKind), 0, 6);
    in("polKind", int(e.polKind), 0, 3);
    in("mShape", int(e.mShape), 0, 4);
    in("lShape", int(e.lShape), 0, 4);
    in("lModel", int(e.lModel), 0, 1);
    in("anchor", int(e.anchor), 0, 2);
    switch (e.type) {
        case ElemType::Source:
            in("wavelength", e.wavelength, 200, 2000);
            in("bbMin", e.bbMin, 180, 2000);
            // The end depends on the start, by at least 1, so it may reach 2001 when the start is
            // at 2000.
            in("bbMax", e.bbMax, e.bbMin + 1, 2001);
            in("colorTemp", e.colorTemp, 1000, 12000);
            in("bbSamples", e.bbSamples, 2, 41);
            in("power_mW", e.power_mW, 0, 1e9);
            in("rays", e.rays, 1, 2001);
            in("spreadDeg", e.spreadDeg, 0, 360);
            in("divergence_mrad", e.divergence_mrad, 0, 500);
            in("coherenceLen", e.coherenceLen, 1e-4, 1e7);
            in("polAngle", e.polAngle, -360, 360);
            for (double l : e.lines) in("lines", l, 200, 2000);
            break;
        case ElemType::Mirror: {
            in("reflectivity", e.reflectivity, 0, 1);
            in("conic", e.conic, -50, e.mShape == MirrorShape::Hyperbolic ? -1.001 : 50);
            // The lower limit for the other shapes; parabolic, hyperbolic and custom conic mirrors
            // replace it below.
            double lower = std::max(1.0, 1.02 * h);
            if (e.mShape == MirrorShape::Parabolic || e.mShape == MirrorShape::Hyperbolic) lower = 1;
            if (e.mShape == MirrorShape::CustomConic)
                lower = 1 + e.conic > 0 ? std::max(1.0, std::sqrt(1 + e.conic) * 1.02 * h) : 1;
            in("roc", e.roc, lower * slack, 1e7);
            break;
        }
        case ElemType::Lens: {
            in("r1", e.r1, 1.02 * h * slack, 1e7);
            in("r2", e.r2, 1.02 * h * slack, 1e7);
            in("thickness", e.thickness, 0.1, 200);
            in("nd", e.nd, 1.01, 4);
            in("vd", e.vd, 5, 200);
            in("surfT", e.surfT, 0, 1);
            if (!std::isfinite(e.nodal1) || !std::isfinite(e.nodal2)) out += "nodal ";
            in("material", e.material, 0, double(glassCatalog().size() - 1));
            // The last row is custom glass and keeps its own nd; with an earlier row, nd must
            // equal the catalog's exactly.
            if (e.material < int32_t(glassCatalog().size()) - 1 && e.nd != glassCatalog()[size_t(e.material)].nd)
                out += "nd of the glass row ";
            // At 200 the thickness is at its own limit and cannot grow to give the edge its 0.5
            // mm, so such a lens is exempt.
            if (e.thickness < 200) in("edge", lensInfo(e, kDLineNm).edgeThickness, 0.5 - 1e-5, 1e9);
            break;
        }
        case ElemType::Grating:
            in("linesPerMm", e.linesPerMm, 1, 5000);
            in("maxOrder", e.maxOrder, 1, 3);
            for (double f : e.eff) in("eff", f, 0, 1);
            // Order 0 counts once, the others once on each side; the total may not exceed the
            // incoming light.
            in("eff sum", e.eff[0] + 2 * (e.eff[1] + e.eff[2] + e.eff[3]), 0, 1 + 1e-9);
            break;
        case ElemType::BeamSplitter:
            in("splitR", e.splitR, 0, 1);
            in("splitLoss", e.splitLoss, 0, 1 - e.splitR + 1e-9);
            break;
        case ElemType::Dichroic:
            in("bandR", e.bandR, 0, 1);
            in("passT", e.passT, 0, 1);
            for (const Band& b : e.bands) {
                in("band lo", b.lo, 200, b.hi);
                in("band hi", b.hi, b.lo, 2000);
            }
            break;
        case ElemType::Detector:
            in("pixels", e.pixels, 8, 4096);
            in("responsivity", e.responsivity, 0, 100);
            break;
        case ElemType::Aperture: in("opening", e.opening, 0, e.size); break;
        case ElemType::Polarizer:
            in("polT", e.polT, 0, 1);
            in("extinction", e.extinction, 0, 1);
            in("axisDeg", e.axisDeg, -360, 360);
            break;
        case ElemType::WavePlate:
            in("retardWaves", e.retardWaves, 0, 100);
            in("designWl", e.designWl, 200, 2000);
            in("axisDeg", e.axisDeg, -360, 360);
            break;
        // Kinds without fields of their own, such as a beam block, have passed the common checks
        // above.
        default: break;
    }
    return out;
}

// The element's fields as a file keeps them: ten significant digits.
std::string fileText(const Element& e) {
    // Pushed straight into the list, because add would sanitize the element and hide the
    // difference being looked for.
    Scene s;
    s.elements.push_back(e);
    return serialize(s);
}

TEST(Scene, SanitizeLeavesEveryFieldInRangeAndIsIdempotent) {
    // A fixed seed, so that the case number in a failure message leads to the same element on the
    // next run.
    std::mt19937 rng(2024);
    int outOfRange = 0, unstable = 0;
    std::string firstOut, firstUnstable;
    for (int n = 0; n < 20000; ++n) {
        Element e = testing::randomElement(rng);
        sanitize(e);
        const std::string problems = rangeProblems(e);
        // The counter rises only for a failing case, and its old value of 0 marks the first one,
        // whose message is kept.
        if (!problems.empty() && outOfRange++ == 0) firstOut = "case " + std::to_string(n) + ": " + problems;
        Element again = e;
        sanitize(again);
        // Compared as file text, so that a second pass may still shift digits beyond the tenth,
        // for instance in a thickness that was solved for.
        if (fileText(again) != fileText(e) && unstable++ == 0) firstUnstable = "case " + std::to_string(n);
    }
    EXPECT_EQ(outOfRange, 0) << firstOut;
    EXPECT_EQ(unstable, 0) << firstUnstable;
}

}  // namespace
}  // namespace lf
